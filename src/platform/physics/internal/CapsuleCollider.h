#pragma once

#include "platform/physics/Collider.h"

namespace tiedown {

/// A capsule around `offset` along `axis`: `height` is its whole length, end caps included
/// (a height below twice the radius gives a sphere).
class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;
  CapsuleAxis axis = CapsuleAxis::Y;

  Shape Describe() const override { return {Shape::Kind::Capsule, Vec3::One(), radius, height, axis}; }
};

}  // namespace tiedown
