/*
 * Drives a truck forward in physics steps through two phases: a timed ride whose speed follows a
 * curve, then an optional short roll-on once the ride ends with gameplay still running.
 * `StartRide` begins the ride; `ride` and `rolledOn_` select the phase, -1 meaning no roll-on, and
 * both phases go through `Move`.
 */
#include "gameplay/Truck.h"

#include <cmath>

#include "core/EventManager.h"
#include "gameplay/GameplayManager.h"
#include "platform/math/Quat.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace tiedown {

void Truck::OnCreate() {
  ManagedBehaviour::OnCreate();
  SubscribeToBus(*this);
  _rigidbody = GetComponent<RigidBody>();
  defaultPosition = GetTransform().Position();
}

void Truck::OnDestruction() {
  ManagedBehaviour::OnDestruction();
  UnsubscribeFromBus(*this);
}

void Truck::Reaction(Message message, const MessageParameters&) {
  if (message == Message::StartRide) ToggleRide(true);
}

void Truck::Reset() {
  ride = false;
  rolledOn_ = -1;
  GetTransform().SetPosition(defaultPosition);
}

void Truck::ToggleRide(bool value) {
  ride = value;
  rolledOn_ = -1;
  if (value) currentTravelTime = 0;
}

void Truck::HandlePhysicsStep() {
  if (ride) Ride();
  else if (rolledOn_ >= 0) RollOn();
}

void Truck::Ride() {
  const float step = GetScene().GetTime().FixedDeltaTime();
  // Sampled before the time advances, so the first step reads the curve at 0; with a `travelTime`
  // of 8, two seconds in reads it at 0.25.
  currentSpeedModifier = curve.Evaluate(currentTravelTime / travelTime);
  Move(step, currentSpeedModifier);
  currentTravelTime += step;
  if (currentTravelTime >= travelTime) {
    ride = false;
    if (GameplayManager::Instance()->Gameplay()) {
      // Set before the event goes out, so a `Reset` made while it is handled is not overwritten
      // afterwards.
      if (rollOnTime > 0) rolledOn_ = 0;
      EventManager::Instance()->Event(Message::Victory);
    }
  }
}

void Truck::RollOn() {
  const float step = GetScene().GetTime().FixedDeltaTime();
  rolledOn_ += step;
  if (rolledOn_ >= rollOnTime) {
    rolledOn_ = -1;
    return;
  }
  // Half a sine: pulls away gently and comes to rest again, so nothing tied is jerked loose.
  constexpr float kPi = 3.14159265f;
  // `Move` multiplies by `maxMovementSpeed`, so dividing by it here makes `rollOnSpeed` the peak
  // speed, reached halfway through, where the sine is 1.
  Move(step, rollOnSpeed / maxMovementSpeed * std::sin(kPi * rolledOn_ / rollOnTime));
}

void Truck::Move(float step, float speedModifier) {
  Transform& self = GetTransform();
  _rigidbody->MovePosition(self.Position() + self.Forward() * (step * speedModifier * maxMovementSpeed));
  const float degrees = step * speedModifier * maxWheelsRotationSpeed;
  // A standing wheel keeps its rotation exactly; re-normalising it every step would creep.
  if (degrees != 0)
    for (const Ref<Transform>& wheel : wheels)
      wheel->SetLocalRotation(wheel->LocalRotation() * Quat::AngleAxis(degrees, Vec3{0, 0, 1}));
}

}  // namespace tiedown
