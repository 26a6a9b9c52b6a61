#pragma once

#include <cmath>
#include <cstdint>

namespace tiedown {

/// Frame timing as game code sees it. Scaled time is real time times the time scale; while
/// the scale is 0 scaled time stands still and no physics step runs.
class Time {
 public:
  /// Scaled seconds of this frame; inside a physics step, the fixed step.
  float DeltaTime() const { return inPhysicsStep_ ? fixedDeltaTime_ : deltaTime_; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  double TimeSinceStart() const { return time_; }
  double UnscaledTimeSinceStart() const { return unscaledTime_; }
  float TimeScale() const { return timeScale_; }
  /// Takes effect from the next frame on; negative values are treated as 0. A NaN or infinite
  /// scale is ignored and the scale stays as it was: one such frame would make every scaled
  /// time from then on NaN or infinite.
  void SetTimeScale(float scale) {
    if (!std::isfinite(scale)) return;
    timeScale_ = scale < 0 ? 0 : scale;
  }
  float FixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(float step) { fixedDeltaTime_ = step > 0 ? step : fixedDeltaTime_; }
  /// Number of the frame being run; the first frame is 1.
  std::uint64_t FrameCount() const { return frameCount_; }
  bool InPhysicsStep() const { return inPhysicsStep_; }

 private:
  friend class FrameLoop;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float timeScale_ = 1;
  float fixedDeltaTime_ = 0.02f;
  double time_ = 0;
  double unscaledTime_ = 0;
  double physicsAccumulator_ = 0;
  std::uint64_t frameCount_ = 0;
  bool inPhysicsStep_ = false;
};

}  // namespace tiedown
