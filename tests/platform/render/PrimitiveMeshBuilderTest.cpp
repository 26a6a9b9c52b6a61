#include "platform/render/PrimitiveMeshBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tiedown {
namespace {

struct Bounds {
  Vec3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
};

Bounds BoundsOf(const MeshData& m) {
  Bounds b;
  for (const auto& v : m.vertices) {
    b.min = {std::min(b.min.x, v.position.x), std::min(b.min.y, v.position.y), std::min(b.min.z, v.position.z)};
    b.max = {std::max(b.max.x, v.position.x), std::max(b.max.y, v.position.y), std::max(b.max.z, v.position.z)};
  }
  return b;
}

// Every shape at the unit size the scale of its object multiplies, wound the way the renderer
// culls (Cross(b - a, c - a) along the outside), with unit normals pointing out of it.
TEST(PrimitiveMeshBuilderTest, EveryShapeHasItsUnitSizeOutwardWindingAndNormals) {
  struct Case {
    PrimitiveMesh mesh;
    Vec3 halfSize;
    bool convex;
  };
  const Case cases[] = {
      {PrimitiveMesh::Box, {0.5f, 0.5f, 0.5f}, true},     {PrimitiveMesh::Sphere, {0.5f, 0.5f, 0.5f}, true},
      {PrimitiveMesh::Cylinder, {0.5f, 1, 0.5f}, true},   {PrimitiveMesh::Capsule, {0.5f, 1, 0.5f}, true},
      {PrimitiveMesh::Plane, {0.5f, 0, 0.5f}, false},     {PrimitiveMesh::Quad, {0.5f, 0.5f, 0}, false},
      {PrimitiveMesh::Torus, {0.5f, 0.5f, 0.1f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mesh));
    const MeshData m = BuildPrimitiveMesh(c.mesh);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    const Bounds b = BoundsOf(m);
    EXPECT_NEAR(b.max.x, c.halfSize.x, 1e-4f);
    EXPECT_NEAR(b.max.y, c.halfSize.y, 1e-4f);
    EXPECT_NEAR(b.max.z, c.halfSize.z, 1e-4f);
    EXPECT_NEAR(b.min.x, -c.halfSize.x, 1e-4f);
    EXPECT_NEAR(b.min.y, -c.halfSize.y, 1e-4f);
    EXPECT_NEAR(b.min.z, -c.halfSize.z, 1e-4f);
    for (const auto& v : m.vertices) {
      EXPECT_NEAR(v.normal.Length(), 1, 1e-4f);
      // A convex shape's outside is away from its centre.
      if (c.convex) {
        EXPECT_GT(Vec3::Dot(v.normal, v.position), 0);
      }
    }
    int facingIn = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      ASSERT_LT(std::max({m.indices[i], m.indices[i + 1], m.indices[i + 2]}), m.vertices.size());
      const auto& a = m.vertices[m.indices[i]];
      const auto& bv = m.vertices[m.indices[i + 1]];
      const auto& cv = m.vertices[m.indices[i + 2]];
      const Vec3 cross = Vec3::Cross(bv.position - a.position, cv.position - a.position);
      if (Vec3::Dot(cross, a.normal + bv.normal + cv.normal) <= 0) ++facingIn;
    }
    EXPECT_EQ(facingIn, 0) << "triangles wound to face inwards";
  }
  EXPECT_EQ(BuildPrimitiveMesh(PrimitiveMesh::Plane).vertices.front().normal, Vec3::Up());
  EXPECT_EQ(BuildPrimitiveMesh(PrimitiveMesh::Quad).vertices.front().normal, -Vec3::Forward());
}

// The ring is a tube of one thickness around a circle in x/y, with a hole through it: every
// point 0.1 m from the circle of radius 0.4, its normal pointing straight away from that circle.
TEST(PrimitiveMeshBuilderTest, TheTorusIsATubeAroundItsHole) {
  const MeshData m = BuildPrimitiveMesh(PrimitiveMesh::Torus);
  ASSERT_FALSE(m.vertices.empty());
  for (const auto& v : m.vertices) {
    const Vec3 around{v.position.x, v.position.y, 0};
    ASSERT_GT(around.Length(), 0.29f) << "a point in the hole";
    const Vec3 centreLine = around * (0.4f / around.Length());
    const Vec3 fromCentreLine = v.position - centreLine;
    EXPECT_NEAR(fromCentreLine.Length(), 0.1f, 1e-4f);
    EXPECT_NEAR(Vec3::Dot(v.normal, fromCentreLine / fromCentreLine.Length()), 1, 1e-4f);
  }
}

}  // namespace
}  // namespace tiedown
