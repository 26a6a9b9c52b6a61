#pragma once

#include <optional>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Behaviour.h"

namespace tiedown {

class PhysicsWorld;
struct BodyEntry;

/// Makes its object, with the colliders on it and on children without a body of their own,
/// one simulated body. Dynamic bodies are moved by the simulation, which writes their world
/// pose (never the scale) back to the transform after each step; between steps the transform
/// is the truth, and a pose set on it by game code moves the body there. A dynamic body under
/// a moving parent keeps its own world-space motion. Kinematic bodies follow their transform,
/// or the pose given to `MovePosition` / `MoveRotation`, reached smoothly over the step's
/// substeps so they push what they meet. A body without an enabled solid collider is not
/// simulated; its moves still land on its transform, so triggers on it ride along.
/// `mass`, `kinematic` and `pulledByGravity` are read when the body is built: at the first step or
/// ray after it joins (its enable step) or its colliders change. Re-parenting never moves a
/// dynamic body: a pose set in the frame it is re-parented is not taken.
class RigidBody final : public Behaviour {
 public:
  /// Kilograms; kinematic bodies ignore it.
  float mass = 1;
  bool kinematic = false;
  bool pulledByGravity = true;

  /// Metres per second, in world space.
  Vec3 LinearVelocity() const;
  void SetLinearVelocity(Vec3 velocity);
  /// Radians per second about each world axis.
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(Vec3 velocity);

  /// Kinematic bodies: the world position (rotation) to reach by the end of the next physics
  /// step, through the substeps; the transform holds it after that step.
  void MovePosition(Vec3 position);
  void MoveRotation(Quat rotation);

  /// Switches between kinematic and simulated, and gravity on or off, while the body is in
  /// the world: it is rebuilt with the new motion at the next step, from where it is then (a
  /// passenger going limp). Outside the world it only sets the fields.
  void SetMotion(bool isKinematic, bool isPulledByGravity);

  void HandleEnable() override;
  void HandleDisable() override;
  void HandleDestroy() override;

 private:
  friend class PhysicsWorld;
  void Leave();

  PhysicsWorld* world_ = nullptr;
  BodyEntry* entry_ = nullptr;
  // Kept while the body is outside the simulation, and handed to it when it joins.
  Vec3 linearVelocity_{};
  Vec3 angularVelocity_{};
  std::optional<Vec3> movePosition_;
  std::optional<Quat> moveRotation_;
};

}  // namespace tiedown
