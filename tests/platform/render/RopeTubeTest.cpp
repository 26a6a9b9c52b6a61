#include "platform/render/RopeTube.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tiedown {
namespace {

// The centre of the ring of `sides` vertices that starts at `first`.
Vec3 RingCentre(const MeshData& m, std::size_t first) {
  Vec3 sum{};
  for (int s = 0; s < kRopeTubeSides; ++s) sum += m.vertices[first + static_cast<std::size_t>(s)].position;
  return sum / static_cast<float>(kRopeTubeSides);
}

void ExpectNear(Vec3 a, Vec3 b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// Two ropes in one buffer, one of them bent into a zig-zag with two joints on top of each
// other: the tube goes through every distinct joint at its radius, faces out everywhere (a
// curve through one point twice would loop and turn inside out), and the second rope's
// triangles use only its own vertices.
TEST(RopeTubeTest, TubesPassThroughEveryJointAtTheirRadiusAndShareOneBuffer) {
  const std::vector<Vec3> straight{{0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
  const std::vector<Vec3> bent{{0, 0, 0}, {1, 0.5f, 0}, {1, 0.5f, 0}, {2, 0, 1}, {2, -1, 1}};
  const std::vector<Vec3> bentDistinct{{0, 0, 0}, {1, 0.5f, 0}, {2, 0, 1}, {2, -1, 1}};
  const float radius = 0.05f;
  MeshData m;
  RopeTubeBuilder tubes;
  tubes.Append(straight, radius, m);
  const std::size_t firstRopeVertices = m.vertices.size();
  const std::size_t firstRopeIndices = m.indices.size();
  tubes.Append(bent, radius, m);

  const std::size_t ringsPerRope[] = {(straight.size() - 1) * kRopeTubeSubdivisions + 1,
                                      (bentDistinct.size() - 1) * kRopeTubeSubdivisions + 1};
  EXPECT_EQ(firstRopeVertices, ringsPerRope[0] * kRopeTubeSides);
  EXPECT_EQ(m.vertices.size(), (ringsPerRope[0] + ringsPerRope[1]) * kRopeTubeSides);
  for (std::size_t j = 0; j < straight.size(); ++j)
    ExpectNear(RingCentre(m, j * kRopeTubeSubdivisions * kRopeTubeSides), straight[j], 1e-5f);
  for (std::size_t j = 0; j < bentDistinct.size(); ++j)
    ExpectNear(RingCentre(m, firstRopeVertices + j * kRopeTubeSubdivisions * kRopeTubeSides), bentDistinct[j], 1e-5f);
  // Along the straight rope every vertex is the radius away from its axis, pointing out.
  for (std::size_t v = 0; v < firstRopeVertices; ++v) {
    const Vec3 fromAxis = m.vertices[v].position - Vec3{m.vertices[v].position.x, 1, 0};
    EXPECT_NEAR(fromAxis.Length(), radius, 1e-5f);
    ExpectNear(m.vertices[v].normal, fromAxis / radius, 1e-4f);
  }
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const auto& a = m.vertices[m.indices[i]];
    const auto& b = m.vertices[m.indices[i + 1]];
    const auto& c = m.vertices[m.indices[i + 2]];
    ASSERT_TRUE(std::isfinite(a.position.x) && std::isfinite(a.normal.x));
    const Vec3 cross = Vec3::Cross(b.position - a.position, c.position - a.position);
    EXPECT_GT(Vec3::Dot(cross, a.normal + b.normal + c.normal), 0) << "triangle " << i / 3;
    if (i >= firstRopeIndices) {
      EXPECT_GE(m.indices[i], firstRopeVertices);
    } else {
      EXPECT_LT(m.indices[i], firstRopeVertices);
    }
  }
}

// Drawn straight, a rope bent at a right angle runs along its two legs: every ring sits on
// them (a smooth curve would swing out past the corner), the corner is cut by two rings a
// radius either side of it, a point in line with its neighbours gets one ring, and the tube
// keeps its radius on the legs.
TEST(RopeTubeTest, StraightTubesRunAlongTheirPiecesAndBevelEachCorner) {
  const std::vector<Vec3> bent{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}};
  const float radius = 0.05f;
  MeshData m;
  RopeTubeBuilder tubes;
  tubes.Append(bent, radius, m, RopeCurve::Straight);
  ASSERT_EQ(m.vertices.size(), 5u * kRopeTubeSides) << "ends, the point in line, two at the corner";
  const Vec3 expected[] = {{0, 0, 0}, {1, 0, 0}, {2 - radius, 0, 0}, {2, radius, 0}, {2, 1, 0}};
  for (std::size_t ring = 0; ring < 5; ++ring) {
    SCOPED_TRACE(ring);
    ExpectNear(RingCentre(m, ring * kRopeTubeSides), expected[ring], 1e-5f);
  }
  for (std::size_t v = 0; v < 2 * kRopeTubeSides; ++v)
    EXPECT_NEAR((m.vertices[v].position - Vec3{m.vertices[v].position.x, 0, 0}).Length(), radius, 1e-5f);
}

TEST(RopeTubeTest, FewerThanTwoDistinctJointsAddNothing) {
  MeshData m;
  RopeTubeBuilder tubes;
  tubes.Append(std::vector<Vec3>{}, 0.1f, m);
  tubes.Append(std::vector<Vec3>{{1, 2, 3}}, 0.1f, m);
  tubes.Append(std::vector<Vec3>{{1, 2, 3}, {1, 2, 3}}, 0.1f, m);
  EXPECT_TRUE(m.vertices.empty());
  EXPECT_TRUE(m.indices.empty());
}

}  // namespace
}  // namespace tiedown
