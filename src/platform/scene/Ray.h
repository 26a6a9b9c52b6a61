#pragma once

#include "platform/math/Vec3.h"

namespace tiedown {

/// A half-line in world space: where it starts and its unit direction.
struct Ray {
  Vec3 origin{};
  Vec3 direction = Vec3::Forward();

  Vec3 At(float distance) const { return origin + direction * distance; }
};

}  // namespace tiedown
