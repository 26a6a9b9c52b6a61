#pragma once

#include "platform/physics/Collider.h"

namespace tiedown {

/// A sphere of `radius` around `offset`; a non-uniform scale takes its largest axis.
class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;

  Shape Describe() const override { return {Shape::Kind::Sphere, Vec3::One(), radius, 0, CapsuleAxis::Y}; }
};

}  // namespace tiedown
