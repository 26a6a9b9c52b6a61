#pragma once

#include <string>

#include "TestWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/internal/SphereCollider.h"

namespace tiedown::test {

/// A test world with a physics world of its own, stepped once per frame (frames of exactly
/// one fixed step).
class PhysicsScene {
 public:
  static constexpr float kStep = 0.02f;

  /// `start`: false leaves the scene unstarted, as a scene being loaded is.
  explicit PhysicsScene(bool start = true) {
    world.services().physics = &physics;
    world.services().Provide<PhysicsWorld>(&physics);
    if (start) world.Start();
  }

  enum class Motion { Static, Dynamic, Kinematic };

  /// A box of `size` at `position`, with a rigid body unless static.
  BoxCollider& Box(const std::string& name, Vec3 position, Vec3 size, Motion motion = Motion::Dynamic,
                   Transform* parent = nullptr) {
    SceneObject& object = world.scene().CreateObject(name, parent);
    object.GetTransform().SetPosition(position);
    if (motion != Motion::Static) object.AddComponent<RigidBody>().kinematic = motion == Motion::Kinematic;
    auto& box = object.AddComponent<BoxCollider>();
    box.size = size;
    return box;
  }

  static RigidBody& Body(Collider& collider) { return *collider.GetComponent<RigidBody>(); }
  static Vec3 At(const Component& c) { return c.GetTransform().Position(); }

  void Steps(int n) { world.Frames(n, kStep); }

  // Declared first, so it outlives the scene, whose teardown takes the bodies out of it.
  PhysicsWorld physics;
  TestWorld world;
};

}  // namespace tiedown::test
