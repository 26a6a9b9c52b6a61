#pragma once

#include <span>
#include <vector>

#include "platform/math/Vec3.h"
#include "platform/scene/Transform.h"

namespace tiedown {

/// The shapes a rope is drawn in, from what it is tied to and what it lies on; pure geometry,
/// filled into vectors the caller keeps, so a steady frame allocates nothing.
class RopeLook {
 public:
  /// A box the drawn rope must not pass through: `size` (full edge lengths) around `offset`, in
  /// the frame of `pose`.
  struct Box {
    Transform::Pose pose;
    Vec3 offset{};
    Vec3 size = Vec3::One();
  };

  /// Whether the segment from `a` to `b` passes within `clearance` of `box`.
  static bool SegmentMeetsBox(Vec3 a, Vec3 b, const Box& box, float clearance);

  /// The taut line along `route` (pin first, lock end last, the simulated joints between):
  /// from each point kept, the rope runs straight to the farthest later point it can reach
  /// without passing within `clearance` of a box, so it leaves out every joint it was slack
  /// at and keeps those where it bends over cargo. `between` gets the kept points without the
  /// two ends; with no box in the way it ends up empty, a straight line.
  static void Taut(std::span<const Vec3> route, std::span<const Box> boxes, float clearance,
                   std::vector<Vec3>& between);

  /// A tidy hank hanging from `pin` towards `lock`: a few loops as long as the rope has to
  /// spare beyond the gap between them, side by side in the upright plane through the pin,
  /// with the lock end dangling from the last one. `between` gets the points of a smooth
  /// curve from the pin to the lock end, without the two ends.
  static void Coil(Vec3 pin, Vec3 lock, float ropeLength, std::vector<Vec3>& between);

  /// Loops a coil is wound into, whatever the rope's length.
  static constexpr int kFewestLoops = 2;
  static constexpr int kMostLoops = 4;
  /// Points of the curve per loop.
  static constexpr int kPointsPerLoop = 10;
};

}  // namespace tiedown
