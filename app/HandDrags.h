#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/math/Vec2.h"

namespace tiedown {

/// How a hand, not a script, ties one replay's ropes: the ropes in any order, each press
/// somewhere on the lock end, each drag's path off the scripted one by up to `kPathStray`
/// pixels (in the 1080 x 1920 reference), at its own pace, with pauses between the drags and a
/// wait of `kWaitBeforeRide` seconds before the ride. All drawn from one seed, so a replay that
/// breaks a level can be played again exactly (`tiedown levels play ... --hand SEED`).
class HandDrags {
 public:
  static constexpr float kPathStray = 40.0f;
  static constexpr double kWaitBeforeRide[2] = {0.5, 3.0};

  explicit HandDrags(std::uint64_t seed) : random_(seed) {}

  /// The order ropes 0..count-1 are tied in.
  std::vector<std::size_t> Order(std::size_t count);
  /// A point uniformly inside a disc of `radius` pixels around 0.
  Vec2 InDisc(float radius);
  Vec2 PathStray() { return InDisc(kPathStray); }
  /// Frames each leg of a drag takes: a quick flick to a slow, careful drag.
  int FramesPerLeg() { return Between(12, 36); }
  /// Frames between letting one rope go and pressing the next.
  int PauseFrames() { return Between(0, 30); }
  int FramesBeforeRide() { return Between(static_cast<int>(kWaitBeforeRide[0] * 60), static_cast<int>(kWaitBeforeRide[1] * 60)); }

 private:
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  std::mt19937_64 random_;
};

}  // namespace tiedown
