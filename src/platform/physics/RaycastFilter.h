#pragma once

#include <vector>

#include "platform/base/Ref.h"

namespace tiedown {

class Collider;

/// What a raycast passes through besides the groups its mask leaves out.
struct RaycastFilter {
  /// Trigger colliders are invisible to the ray.
  bool skipTriggers = true;
  /// Colliders the ray passes through (the caster's own, typically).
  std::vector<Ref<Collider>> ignore;
};

}  // namespace tiedown
