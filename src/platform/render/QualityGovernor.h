#pragma once

#include <array>
#include <string>

#include "platform/render/RenderQuality.h"

namespace tiedown {

/// Keeps a window's frames within the budget of a target rate by walking a ladder of render
/// qualities: one step down after `lateFrames` frames in a row whose smoothed time is over the
/// budget, one step up after `roomFrames` in a row under `roomShare` of it. Frames right
/// after a change count for nothing (their buffers are being rebuilt), and every step down out
/// of a step doubles the wait before it is tried again (up to `longestRoomWait`), so a step
/// that does not fit is not retried every few seconds; a step held for `roomFrames` frames
/// without trouble gets its wait back to the start.
///
/// Pure arithmetic on the times it is given; it starts at the full step (the ladder's top,
/// `RenderQuality{}`).
class QualityGovernor {
 public:
  struct Options {
    double targetRate = 60;
    int lateFrames = 12;
    int roomFrames = 120;
    double roomShare = 0.7;
    int settleFrames = 4;
    int longestRoomWait = 120 * 128;
  };
  static constexpr int kSteps = 5;

  QualityGovernor() : QualityGovernor(Options{}) {}
  explicit QualityGovernor(Options options);

  /// Takes the time one frame took to draw, in seconds; true when the step changed with it.
  bool FrameTook(double seconds);

  /// 0 (the least work) to `kSteps - 1` (full quality).
  int Step() const { return step_; }
  const RenderQuality& Quality() const;
  /// The frame time as smoothed over the last few frames, in seconds, stalls included.
  double SmoothedSeconds() const { return shown_; }
  /// "16.7 ms · quality 5/5": the smoothed frame time and the step counted from 1.
  std::string Summary() const;

  static const RenderQuality& QualityOf(int step);

 private:
  void ChangeTo(int step);

  Options options_;
  double budget_;
  int step_ = kSteps - 1;
  // What the steps are decided on (each frame counted as at most a budget and a half, so one
  // stall passes quickly), and what is shown.
  double smoothed_ = 0;
  double shown_ = 0;
  bool primed_ = false, shownPrimed_ = false;
  int settling_ = 0;
  int late_ = 0;
  int room_ = 0;
  int held_ = 0;
  std::array<int, kSteps> roomWait_{};
};

}  // namespace tiedown
