#pragma once

#include "core/ManagedBehaviour.h"
#include "platform/math/Curve.h"

namespace tiedown {

/// The ride of one level: its speed curve, length and top speed, handed to the scene's one
/// truck when the level's set-up is created. A level is won or lost by how its ride pulls on
/// the cargo (a hard launch, a brake), so the ride belongs to the level, not to the truck.
/// A set-up without one rides with whatever the truck last had.
class RideProfile final : public ManagedBehaviour {
 public:
  /// Speed factor over the normalised ride time 0..1, as the truck's own curve.
  Curve curve;
  /// Seconds.
  float travelTime = 8;
  /// Units per second at curve value 1.
  float maxMovementSpeed = 3;

  /// Writes the ride into the gameplay manager's truck; nothing when there is none (a set-up
  /// built on its own, as the level checker's validation does).
  void OnCreate() override;
};

}  // namespace tiedown
