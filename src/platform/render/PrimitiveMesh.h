#pragma once

#include <cstdint>

#include "platform/base/EnumTable.h"

namespace tiedown {

/// The shapes the renderer builds once and draws for every mesh renderer. Unit-sized
/// (a 1 m box, a sphere of 1 m across, a 2 m capsule along y, a ring 1 m across, ...),
/// scaled by the object.
/// Scene files store these numbers, so a value never changes.
enum class PrimitiveMesh : std::int32_t {
  Box = 0,
  Sphere = 10,
  Cylinder = 20,
  Capsule = 30,
  Plane = 40,
  Quad = 50,
  Torus = 60,
};

template <>
struct EnumTable<PrimitiveMesh> {
  static constexpr EnumMember<PrimitiveMesh> members[] = {
      {PrimitiveMesh::Box, "Box"},         {PrimitiveMesh::Sphere, "Sphere"}, {PrimitiveMesh::Cylinder, "Cylinder"},
      {PrimitiveMesh::Capsule, "Capsule"}, {PrimitiveMesh::Plane, "Plane"},   {PrimitiveMesh::Quad, "Quad"},
      {PrimitiveMesh::Torus, "Torus"},
  };
};

}  // namespace tiedown
