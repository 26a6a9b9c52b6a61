#pragma once

#include <cstdint>

#include "platform/base/Ref.h"
#include "platform/math/Vec3.h"
#include "platform/physics/CapsuleAxis.h"
#include "platform/scene/Behaviour.h"

namespace tiedown {

class PhysicsWorld;
class RigidBody;
struct ColliderEntry;

/// A solid or trigger shape on its object, simulated by the scene's `PhysicsWorld` (found with
/// `Require<PhysicsWorld>()` when it is enabled). It moves with the rigid body on its object or
/// the nearest parent (its attached body); without one it is static, placed where its
/// transform is before every step. Shape sizes take the object's world scale when the
/// collider joins the simulation; the offset is in the object's local frame.
///
/// It joins the simulation in its enable step and leaves it in its disable or destruction
/// step, so a collider that is disabled or destroyed is gone from the world (rays no longer
/// hit it) before the next step. A trigger has no contact response: it reports what touches it
/// to the `ITriggerReceiver` behaviours on its object, after the step. Contacts and rays
/// respect collision groups: two colliders touch when each one's group is in the other's mask;
/// a body's colliders share one group and mask, the union of theirs.
///
/// The shape, `trigger`, the groups and the attached body are read when the collider is built:
/// at the first step or ray after it (or a body near it) joins or leaves. To apply a later change,
/// disable and enable it. A trigger stands apart from its body's shape, placed where its
/// transform is before each step and, on a body, again where the body ended the step before
/// contacts are read; two static colliders never report each other, nor does a trigger
/// report its own body.
class Collider : public Behaviour {
 public:
  /// Every group: the default mask.
  static constexpr std::uint32_t kAllGroups = 0xFFFFFFFFu;

  /// What the world builds for a collider.
  struct Shape {
    enum class Kind { Box, Sphere, Capsule, Cylinder } kind = Kind::Box;
    Vec3 size = Vec3::One();
    float radius = 0.5f;
    float height = 2;
    CapsuleAxis axis = CapsuleAxis::Y;
  };
  virtual Shape Describe() const = 0;

  /// Offset of the shape from the object's origin, in the object's local frame.
  Vec3 offset{};
  bool trigger = false;
  /// The groups this collider is in (bits), and the groups it touches.
  std::uint32_t group = 1;
  std::uint32_t mask = kAllGroups;
  /// How much the surface grips, 0 (ice) and up; two touching surfaces grip with the product
  /// of theirs, so cargo at 0.7 on a bed at 0.8 holds against about 5.5 m/s². A body's colliders
  /// share one friction, its first collider's.
  float friction = 0.5f;

  /// The rigid body on this object or the nearest parent, or an empty handle (static).
  Ref<RigidBody> AttachedBody() const;
  /// In the simulation now (enabled, on an active object, with a world to join).
  bool InWorld() const { return entry_ != nullptr; }

  void HandleEnable() override;
  void HandleDisable() override;
  void HandleDestroy() override;

 protected:
  Collider() = default;

 private:
  friend class PhysicsWorld;
  void Leave();

  PhysicsWorld* world_ = nullptr;
  ColliderEntry* entry_ = nullptr;
};

}  // namespace tiedown
