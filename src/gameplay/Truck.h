#pragma once

#include <vector>

#include "core/ISubscriber.h"
#include "core/ManagedBehaviour.h"
#include "platform/math/Curve.h"
#include "platform/math/Vec3.h"
#include "platform/physics/RigidBody.h"

namespace tiedown {

/// The truck of every level: idle until `StartRide`, then driven forward in the physics step
/// for `travelTime` seconds at `curve`(ride fraction) × `maxMovementSpeed`, spinning its wheels
/// about their local z. A ride that completes while an attempt is on announces `Victory`.
/// One truck serves every level; the gameplay manager puts it back with `Reset` on `Home`.
class Truck final : public ManagedBehaviour, public ISubscriber {
 public:
  /// Speed factor over the normalised ride time 0..1; not clamped (negative drives back).
  Curve curve;
  /// Where `Reset` puts the truck; its global position on creation.
  Vec3 defaultPosition{};
  bool ride = false;
  /// Units per second at curve value 1.
  float maxMovementSpeed = 3;
  /// Degrees per second at curve value 1.
  float maxWheelsRotationSpeed = 3;
  /// Seconds.
  float travelTime = 8;
  float currentTravelTime = 0;
  /// The curve's value at the last ride step.
  float currentSpeedModifier = 0;
  std::vector<Ref<Transform>> wheels;
  /// After a won ride the truck rolls on this many seconds, speeding up to `rollOnSpeed`
  /// (units per second) and easing back to rest; 0 stops it where the ride ends.
  float rollOnTime = 0;
  float rollOnSpeed = 0;

  /// Stops the ride (and a roll-on) and puts the truck at `defaultPosition`; rotation,
  /// velocities and the ride time are left as they are.
  void Reset();
  /// True also restarts the ride time from 0 at the current position.
  void ToggleRide(bool value);
  /// One ride step: samples the curve before the time advances, so the first step reads the
  /// curve at 0 and the last one just below 1.
  void Ride();

  void OnCreate() override;
  void OnDestruction() override;
  void HandlePhysicsStep() override;
  void Reaction(Message message, const MessageParameters& parameters) override;

 private:
  void RollOn();
  void Move(float step, float speedModifier);

  /// The body on the truck's own object, found on creation.
  Ref<RigidBody> _rigidbody;
  // Seconds rolled on after a win; below 0 while not rolling on.
  float rolledOn_ = -1;
};

}  // namespace tiedown
