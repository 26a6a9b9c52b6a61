#pragma once

#include "platform/physics/Collider.h"

namespace tiedown {

/// A box of `size` (full edge lengths, local axes) around `offset`.
class BoxCollider final : public Collider {
 public:
  Vec3 size = Vec3::One();

  Shape Describe() const override { return {Shape::Kind::Box, size, 0, 0, CapsuleAxis::Y}; }
};

}  // namespace tiedown
