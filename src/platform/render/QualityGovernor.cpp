#include "platform/render/QualityGovernor.h"

#include <algorithm>
#include <cstdio>

namespace tiedown {
namespace {

// From the least work to the full look. Multisampling goes first (it multiplies every pixel's
// fill on a software GL), then shadow filtering and the shadow map's size, and the render
// scale last, as it blurs the whole world.
constexpr std::array<RenderQuality, QualityGovernor::kSteps> kLadder = {{
    {0, 1, 512, 0.6f},
    {0, 1, 1024, 0.8f},
    {0, 4, 1024, 1},
    {0, 9, 2048, 1},
    {4, 9, 2048, 1},
}};

// One stall (a level loading, a window dragged) moves the average only this far.
constexpr double kLongestSample = 1.5;
constexpr double kSmoothing = 0.15;

}  // namespace

QualityGovernor::QualityGovernor(Options options) : options_(options), budget_(1.0 / options.targetRate) {
  roomWait_.fill(options_.roomFrames);
}

const RenderQuality& QualityGovernor::QualityOf(int step) {
  return kLadder[static_cast<std::size_t>(std::clamp(step, 0, kSteps - 1))];
}

const RenderQuality& QualityGovernor::Quality() const { return QualityOf(step_); }

bool QualityGovernor::FrameTook(double seconds) {
  const double sample = std::clamp(seconds, 0.0, budget_ * kLongestSample);
  smoothed_ = primed_ ? smoothed_ + (sample - smoothed_) * kSmoothing : sample;
  shown_ = shownPrimed_ ? shown_ + (seconds - shown_) * kSmoothing : seconds;
  primed_ = shownPrimed_ = true;
  if (settling_ > 0) {
    --settling_;
    // The first frames after a change start the average afresh.
    if (settling_ == 0) primed_ = false;
    return false;
  }
  late_ = smoothed_ > budget_ ? late_ + 1 : 0;
  room_ = smoothed_ < budget_ * options_.roomShare ? room_ + 1 : 0;
  if (++held_ >= options_.roomFrames) roomWait_[static_cast<std::size_t>(step_)] = options_.roomFrames;
  if (late_ >= options_.lateFrames && step_ > 0) {
    auto& wait = roomWait_[static_cast<std::size_t>(step_)];
    wait = std::min(wait * 2, options_.longestRoomWait);
    ChangeTo(step_ - 1);
    return true;
  }
  if (step_ + 1 < kSteps && room_ >= roomWait_[static_cast<std::size_t>(step_ + 1)]) {
    ChangeTo(step_ + 1);
    return true;
  }
  return false;
}

void QualityGovernor::ChangeTo(int step) {
  step_ = step;
  late_ = room_ = held_ = 0;
  settling_ = options_.settleFrames;
}

std::string QualityGovernor::Summary() const {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f ms \xC2\xB7 quality %d/%d", shown_ * 1e3, step_ + 1, kSteps);
  return text;
}

}  // namespace tiedown
