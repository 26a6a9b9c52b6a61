#pragma once

namespace tiedown {

class Random;

/// A minimum and maximum that yield a random value between them.
struct FloatRange {
  float min = 0;
  float max = 0;

  /// Uniform between the bounds, both included, from the game's shared generator (the
  /// scene's services). Bounds in the wrong order are taken as if swapped.
  float RandomInRange(Random& random) const;
};

}  // namespace tiedown
