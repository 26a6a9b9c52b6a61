#pragma once

#include "platform/base/Ref.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Behaviour.h"

namespace tiedown {

class PhysicsWorld;
class RigidBody;
struct JointEntry;

/// Holds one point of the rigid body on its object to the same point of `connectedBody`, or
/// of the world when that is empty, so the two swing about it (a limb on a torso, a lamp on a
/// ceiling). The two joined bodies never collide with each other; each still collides with
/// everything else.
///
/// Without limits the bodies turn freely about the point. A `swingLimit` keeps the joint's
/// axis within a cone of that half-angle around where it pointed when the joint was built; a
/// `twistLimit` keeps the turn about the axis within that many degrees either way. 0 leaves
/// each free.
///
/// The joint is built at the first step or ray after its enable step once both bodies are
/// simulated, from their poses then: that pose is the joint's rest (the axis at the cone's
/// centre, no twist). The fields are read at that first build; to apply a later change,
/// disable and enable it. It leaves the world in its disable or destruction step. A body that
/// leaves the world or is rebuilt (its colliders change, or `RigidBody::SetMotion` switches it
/// between kinematic and simulated) lets go of its joints first; each is built again with the
/// body, about the same points of both bodies as before, so a ragdoll animated as kinematic
/// bodies stays in one piece when it goes limp. A joint whose connected body is destroyed holds
/// nothing from then on (it does not fall back to the world).
class SwingJoint final : public Behaviour {
 public:
  /// The point held, in this object's local frame (scaled with the object).
  Vec3 anchor{};
  /// The body held at the anchor's world point; empty: the world.
  Ref<RigidBody> connectedBody;
  /// The joint's axis, a direction in this object's local frame (its scale aside).
  Vec3 axis = Vec3::Up();
  /// Degrees the axis may swing away from its rest direction, below 180; 0: free.
  float swingLimit = 0;
  /// Degrees the bodies may twist about the axis either way, below 180; 0: free.
  float twistLimit = 0;

  /// In the simulation's list now (enabled, on an active object, with a world to join).
  bool InWorld() const { return entry_ != nullptr; }
  /// Holding its bodies together now: built, with both bodies simulated.
  bool Holding() const { return holding_; }

  void HandleEnable() override;
  void HandleDisable() override;
  void HandleDestroy() override;

 private:
  friend class PhysicsWorld;
  void Leave();

  PhysicsWorld* world_ = nullptr;
  JointEntry* entry_ = nullptr;
  bool holding_ = false;
};

}  // namespace tiedown
