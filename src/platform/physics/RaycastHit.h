#pragma once

#include "platform/base/Ref.h"
#include "platform/math/Vec3.h"

namespace tiedown {

class Collider;

/// The nearest collider a ray met: where, the surface normal there, and how far along the
/// ray (in world units from the origin).
struct RaycastHit {
  Ref<Collider> collider;
  Vec3 point{};
  Vec3 normal{};
  float distance = 0;
};

}  // namespace tiedown
