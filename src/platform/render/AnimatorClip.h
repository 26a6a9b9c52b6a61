#pragma once

#include "platform/math/Curve.h"

namespace tiedown {

/// A small keyframed motion: offsets of local position (world units) and local Euler angles
/// (degrees) over time, each axis its own curve (an empty curve is 0 throughout).
struct AnimatorClip {
  float length = 1;
  bool loop = true;
  Curve positionX, positionY, positionZ;
  Curve rotationX, rotationY, rotationZ;
};

}  // namespace tiedown
