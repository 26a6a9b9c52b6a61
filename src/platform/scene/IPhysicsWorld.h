#pragma once

namespace tiedown {

/// The physics simulation the frame loop steps. Trigger contacts are delivered from inside
/// `Step`, after the simulation has moved the bodies.
class IPhysicsWorld {
 public:
  virtual ~IPhysicsWorld() = default;
  virtual void Step(float fixedDeltaTime) = 0;
};

/// Stands in until a real simulation is attached.
class NullPhysicsWorld final : public IPhysicsWorld {
 public:
  void Step(float) override {}
};

}  // namespace tiedown
