#pragma once

#include <span>
#include <vector>

#include "platform/math/Vec3.h"
#include "platform/render/MeshData.h"

namespace tiedown {

inline constexpr int kRopeTubeSides = 8;
inline constexpr int kRopeTubeSubdivisions = 4;

/// How a rope is drawn: a round tube of `radius` along a smooth curve through every joint
/// (pin end first), appended to `out` with indices after what it already holds, so all the
/// ropes of a frame share one buffer. The curve passes through each joint and is split into
/// `kRopeTubeSubdivisions` pieces between neighbours; each ring has `kRopeTubeSides` corners.
/// A joint on top of the one before it (a chain squeezed together) counts once, since a curve
/// through the same point twice loops back on itself. Fewer than two distinct joints add
/// nothing.
///
/// The builder and `out` keep their storage: a frame whose ropes are no longer than the last
/// allocates nothing.
class RopeTubeBuilder {
 public:
  /// Joints closer than this to the one kept before them are dropped.
  static constexpr float kSameJoint = 1e-4f;

  void Append(std::span<const Vec3> joints, float radius, MeshData& out);

 private:
  std::vector<Vec3> points_;
};

}  // namespace tiedown
