#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Vec3.h"

namespace tiedown {

/// Triangles ready for the GPU: vertices with their normals, and three indices per triangle.
/// Seen from outside, a triangle (a, b, c) has Cross(b - a, c - a) along its normals, which in
/// this engine's left-handed space is clockwise on screen.
struct MeshData {
  struct Vertex {
    Vec3 position;
    Vec3 normal;
  };
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;

  /// Keeps the storage, so a mesh rebuilt every frame allocates only when it grows.
  void Clear() {
    vertices.clear();
    indices.clear();
  }
};

}  // namespace tiedown
