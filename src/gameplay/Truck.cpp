#include "gameplay/Truck.h"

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
  GetTransform().SetPosition(defaultPosition);
}

void Truck::ToggleRide(bool value) {
  ride = value;
  if (value) currentTravelTime = 0;
}

void Truck::HandlePhysicsStep() {
  if (ride) Ride();
}

void Truck::Ride() {
  const float step = GetScene().GetTime().FixedDeltaTime();
  currentSpeedModifier = curve.Evaluate(currentTravelTime / travelTime);
  Transform& self = GetTransform();
  _rigidbody->MovePosition(self.Position() + self.Forward() * (step * currentSpeedModifier * maxMovementSpeed));
  currentTravelTime += step;
  const float degrees = step * currentSpeedModifier * maxWheelsRotationSpeed;
  // A standing wheel keeps its rotation exactly; re-normalising it every step would creep.
  if (degrees != 0)
    for (const Ref<Transform>& wheel : wheels)
      wheel->SetLocalRotation(wheel->LocalRotation() * Quat::AngleAxis(degrees, Vec3{0, 0, 1}));
  if (currentTravelTime >= travelTime) {
    ride = false;
    if (GameplayManager::Instance()->Gameplay()) EventManager::Instance()->Event(Message::Victory);
  }
}

}  // namespace tiedown
