#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/EnumTable.h"
#include "platform/math/Vec3.h"
#include "platform/render/MeshData.h"

namespace tiedown {

inline constexpr int kRopeTubeSides = 8;
inline constexpr int kRopeTubeSubdivisions = 4;
/// Thin ropes vanish at phone size; this is the least radius they are drawn with.
inline constexpr float kLeastRopeTubeRadius = 0.035f;

/// How the tube runs between the points it is given. Scene files store these numbers, so a
/// value never changes.
enum class RopeCurve : std::int32_t {
  /// A smooth curve through every point, `kRopeTubeSubdivisions` pieces between neighbours: a
  /// slack rope.
  Smooth = 0,
  /// Straight pieces from point to point, each corner bevelled by a short cut so the tube keeps
  /// its thickness round it: a rope under tension.
  Straight = 10,
};

template <>
struct EnumTable<RopeCurve> {
  static constexpr EnumMember<RopeCurve> members[] = {{RopeCurve::Smooth, "Smooth"}, {RopeCurve::Straight, "Straight"}};
};

/// How a rope is drawn: a round tube of `radius` along the points (pin end first), appended to
/// `out` with indices after what it already holds, so all the ropes of a frame share one
/// buffer. Each ring has `kRopeTubeSides` corners. A point on top of the one before it (a chain
/// squeezed together) counts once, since a curve through the same point twice loops back on
/// itself. Fewer than two distinct points add nothing.
///
/// The builder and `out` keep their storage: a frame whose ropes are no longer than the last
/// allocates nothing.
class RopeTubeBuilder {
 public:
  /// Points closer than this to the one kept before them are dropped.
  static constexpr float kSameJoint = 1e-4f;

  void Append(std::span<const Vec3> joints, float radius, MeshData& out, RopeCurve curve = RopeCurve::Smooth);

 private:
  void SampleSmooth();
  void SampleStraight(float radius);

  std::vector<Vec3> points_;
  std::vector<Vec3> samples_;
};

}  // namespace tiedown
