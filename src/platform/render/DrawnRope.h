#pragma once

#include <vector>

#include "platform/math/Vec3.h"
#include "platform/render/RopeTube.h"
#include "platform/scene/Component.h"

namespace tiedown {

/// Beside a `Rope` on its object: the path the rope is drawn along when the game wants a look
/// of its own rather than the simulated joints (a rope pulled taut, a rope coiled at rest).
/// While `shown`, the tube runs from the rope's pin through `between` (world points) to its
/// lock end, each end taken where its transform is when the frame is drawn, so an end that
/// moves after the path was made stays attached. Otherwise the rope is drawn through its
/// joints. The game refills `between` in place, so a steady frame allocates nothing.
class DrawnRope : public Component {
 public:
  bool shown = false;
  RopeCurve curve = RopeCurve::Smooth;
  std::vector<Vec3> between;
};

}  // namespace tiedown
