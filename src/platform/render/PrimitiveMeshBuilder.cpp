#include "platform/render/PrimitiveMeshBuilder.h"

#include <cmath>
#include <numbers>

namespace tiedown {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Enough facets that a barrel reads as round at phone size, few enough for llvmpipe.
constexpr int kSides = 24;
constexpr int kRings = 16;
// Around a torus's tube: thin beside its ring, so fewer facets read as round.
constexpr int kTubeSides = 12;

Vec3 Normalised(Vec3 v) {
  const float length = v.Length();
  return length > 0 ? v / length : v;
}

// Two triangles over the corners a, b, c, d (in order around the face), wound to face the
// way their normals point.
void AddQuad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  const Vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
  const Vec3 n = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
  const bool flip = Vec3::Dot(Vec3::Cross(pb - pa, pc - pa), n) < 0;
  if (flip) {
    m.indices.insert(m.indices.end(), {a, c, b, a, d, c});
  } else {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
  }
}

std::uint32_t AddVertex(MeshData& m, Vec3 position, Vec3 normal) {
  m.vertices.push_back({position, normal});
  return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

// The square centre +- u +- v facing `normal`.
void AddFlatFace(MeshData& m, Vec3 centre, Vec3 u, Vec3 v, Vec3 normal) {
  const auto a = AddVertex(m, centre - u - v, normal);
  const auto b = AddVertex(m, centre + u - v, normal);
  const auto c = AddVertex(m, centre + u + v, normal);
  const auto d = AddVertex(m, centre - u + v, normal);
  AddQuad(m, a, b, c, d);
}

void AddBox(MeshData& m) {
  const float h = 0.5f;
  const Vec3 x{h, 0, 0}, y{0, h, 0}, z{0, 0, h};
  AddFlatFace(m, x, z, y, Vec3::Right());
  AddFlatFace(m, -x, z, y, -Vec3::Right());
  AddFlatFace(m, y, x, z, Vec3::Up());
  AddFlatFace(m, -y, x, z, -Vec3::Up());
  AddFlatFace(m, z, x, y, Vec3::Forward());
  AddFlatFace(m, -z, x, y, -Vec3::Forward());
}

// A disc of `radius` at height y facing up (+1) or down (-1).
void AddDisc(MeshData& m, float y, float radius, float facing) {
  const Vec3 normal{0, facing, 0};
  const auto centre = AddVertex(m, {0, y, 0}, normal);
  const auto first = static_cast<std::uint32_t>(m.vertices.size());
  for (int i = 0; i <= kSides; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / kSides;
    AddVertex(m, {radius * std::cos(a), y, radius * std::sin(a)}, normal);
  }
  for (std::uint32_t i = 0; i < kSides; ++i) {
    const std::uint32_t p = first + i, q = first + i + 1;
    const Vec3 cross = Vec3::Cross(m.vertices[p].position - m.vertices[centre].position,
                                   m.vertices[q].position - m.vertices[centre].position);
    if (Vec3::Dot(cross, normal) > 0) m.indices.insert(m.indices.end(), {centre, p, q});
    else m.indices.insert(m.indices.end(), {centre, q, p});
  }
}

// Rings around y from `bottom` to `top` through the given profile: for each ring its height
// and radius, and the normal's slope (the y part before normalising, per unit of radius).
struct Ring {
  float y, radius, normalY;
};

template <std::size_t N>
void AddLathe(MeshData& m, const Ring (&rings)[N]) {
  const auto first = static_cast<std::uint32_t>(m.vertices.size());
  for (const Ring& ring : rings) {
    for (int i = 0; i <= kSides; ++i) {
      const float a = 2 * kPi * static_cast<float>(i) / kSides;
      const Vec3 around{std::cos(a), 0, std::sin(a)};
      const Vec3 normal = Normalised(Vec3{around.x, ring.normalY, around.z});
      AddVertex(m, {ring.radius * around.x, ring.y, ring.radius * around.z}, normal);
    }
  }
  const std::uint32_t stride = kSides + 1;
  for (std::uint32_t r = 0; r + 1 < N; ++r) {
    for (std::uint32_t i = 0; i < kSides; ++i) {
      const std::uint32_t a = first + r * stride + i;
      const std::uint32_t b = a + 1, c = a + stride + 1, d = a + stride;
      // The poles of a sphere or capsule collapse a ring to a point; skip its empty triangles.
      if (rings[r].radius == 0) {
        AddQuad(m, a, c, d, d);
        m.indices.resize(m.indices.size() - 3);
      } else if (rings[r + 1].radius == 0) {
        AddQuad(m, a, b, c, c);
        m.indices.resize(m.indices.size() - 3);
      } else {
        AddQuad(m, a, b, c, d);
      }
    }
  }
}

// A sphere of `radius` cut at the equator into two caps `split` apart along y (a capsule's
// ends; 0 for a sphere), with a straight side between them.
void AddRoundedColumn(MeshData& m, float radius, float split) {
  Ring rings[kRings + 2];
  std::size_t n = 0;
  for (int i = 0; i <= kRings; ++i) {
    const float polar = kPi * static_cast<float>(i) / kRings;  // 0 at the bottom pole
    const float y = -std::cos(polar), r = std::sin(polar);
    const float offset = i < kRings / 2 ? -split / 2 : split / 2;
    if (i == kRings / 2 && split > 0) rings[n++] = {-split / 2, radius, 0};
    // The normal of a sphere point is its direction; with the ring's around-vector of unit
    // length scaled by r, its y part per unit of radius is y / r (infinite at the poles).
    const float slope = r > 1e-4f ? y / r : (y < 0 ? -1e4f : 1e4f);
    rings[n++] = {offset + radius * y, i == 0 || i == kRings ? 0 : radius * r, slope};
  }
  if (split == 0) {
    Ring sphere[kRings + 1];
    for (std::size_t i = 0; i < kRings + 1; ++i) sphere[i] = rings[i];
    AddLathe(m, sphere);
  } else {
    AddLathe(m, rings);
  }
}

// A ring of `radius` (to the tube's centre) around z, its tube `tube` thick each way from
// that centre line.
void AddTorus(MeshData& m, float radius, float tube) {
  const auto first = static_cast<std::uint32_t>(m.vertices.size());
  for (int i = 0; i <= kSides; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / kSides;
    const Vec3 out{std::cos(a), std::sin(a), 0};
    for (int j = 0; j <= kTubeSides; ++j) {
      const float b = 2 * kPi * static_cast<float>(j) / kTubeSides;
      const Vec3 normal = out * std::cos(b) + Vec3{0, 0, std::sin(b)};
      AddVertex(m, out * radius + normal * tube, normal);
    }
  }
  const std::uint32_t stride = kTubeSides + 1;
  for (std::uint32_t i = 0; i < kSides; ++i) {
    for (std::uint32_t j = 0; j < kTubeSides; ++j) {
      const std::uint32_t a = first + i * stride + j;
      AddQuad(m, a, a + stride, a + stride + 1, a + 1);
    }
  }
}

}  // namespace

MeshData BuildPrimitiveMesh(PrimitiveMesh mesh) {
  MeshData m;
  switch (mesh) {
    case PrimitiveMesh::Box: AddBox(m); break;
    case PrimitiveMesh::Sphere: AddRoundedColumn(m, 0.5f, 0); break;
    case PrimitiveMesh::Capsule: AddRoundedColumn(m, 0.5f, 1); break;
    case PrimitiveMesh::Cylinder: {
      const Ring side[] = {{-1, 0.5f, 0}, {1, 0.5f, 0}};
      AddLathe(m, side);
      AddDisc(m, 1, 0.5f, 1);
      AddDisc(m, -1, 0.5f, -1);
      break;
    }
    case PrimitiveMesh::Plane: AddFlatFace(m, {}, {0.5f, 0, 0}, {0, 0, 0.5f}, Vec3::Up()); break;
    case PrimitiveMesh::Quad: AddFlatFace(m, {}, {0.5f, 0, 0}, {0, 0.5f, 0}, -Vec3::Forward()); break;
    case PrimitiveMesh::Torus: AddTorus(m, 0.4f, 0.1f); break;
  }
  return m;
}

}  // namespace tiedown
