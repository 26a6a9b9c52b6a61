#pragma once

#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

namespace tiedown {

/// A panel's resting values, which every in tween arrives at and every out tween leaves from.
struct UIRestingPose {
  /// Anchored position.
  Vec2 position{};
  /// Global Euler angles in degrees.
  Vec3 rotation{};
  /// Local scale.
  Vec3 scale = Vec3::One();
};

}  // namespace tiedown
