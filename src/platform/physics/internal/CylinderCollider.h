#pragma once

#include "platform/physics/Collider.h"

namespace tiedown {

/// A cylinder around `offset` along `axis`, `height` long with flat ends: cargo that rolls (a
/// drum, a barrel on its side), which no box or capsule of the same size does quite like it:
/// a box slides or tips, a capsule rocks on its round ends.
class CylinderCollider final : public Collider {
 public:
  float radius = 0.5f;
  float height = 1;
  CapsuleAxis axis = CapsuleAxis::Y;

  Shape Describe() const override { return {Shape::Kind::Cylinder, Vec3::One(), radius, height, axis}; }
};

}  // namespace tiedown
