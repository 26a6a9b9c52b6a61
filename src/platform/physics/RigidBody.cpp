/*
 * Stores a body's velocities and pending moves, and passes velocities on to the physics world.
 * While `entry_` is set, velocities are read from the simulation; otherwise the stored copies
 * answer. Enabling joins the world, and disabling or destruction leaves it.
 */
#include "platform/physics/RigidBody.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"

namespace tiedown {

Vec3 RigidBody::LinearVelocity() const { return entry_ ? world_->LinearVelocityOf(*entry_) : linearVelocity_; }
Vec3 RigidBody::AngularVelocity() const { return entry_ ? world_->AngularVelocityOf(*entry_) : angularVelocity_; }

void RigidBody::SetLinearVelocity(Vec3 velocity) {
  linearVelocity_ = velocity;
  // The world takes both velocities together, so the other one is read back and passed on
  // unchanged.
  if (entry_) world_->SetVelocities(*entry_, velocity, AngularVelocity());
}

void RigidBody::SetAngularVelocity(Vec3 velocity) {
  angularVelocity_ = velocity;
  if (entry_) world_->SetVelocities(*entry_, LinearVelocity(), velocity);
}

void RigidBody::MovePosition(Vec3 position) { movePosition_ = position; }
void RigidBody::MoveRotation(Quat rotation) { moveRotation_ = rotation.Normalized(); }

void RigidBody::SetMotion(bool isKinematic, bool isPulledByGravity) {
  if (kinematic == isKinematic && pulledByGravity == isPulledByGravity) return;
  kinematic = isKinematic;
  pulledByGravity = isPulledByGravity;
  if (!world_) return;
  // Motion is read when the body is built; leaving and joining again rebuilds it.
  PhysicsWorld& world = *world_;
  // Read before `Leave`, while the simulation can still answer, then stored so the body joins
  // again with them.
  const Vec3 linear = LinearVelocity();
  const Vec3 angular = AngularVelocity();
  Leave();
  linearVelocity_ = linear;
  angularVelocity_ = angular;
  world.Join(*this);
}

void RigidBody::HandleEnable() {
  if (entry_) return;
  GetScene().GetServices().Require<PhysicsWorld>().Join(*this);
}

void RigidBody::HandleDisable() { Leave(); }
void RigidBody::HandleDestroy() { Leave(); }

void RigidBody::Leave() {
  if (world_) world_->Leave(*this);
}

}  // namespace tiedown
