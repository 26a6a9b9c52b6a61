/*
 * Joins the scene's physics world on enabling, unless the joint already has an entry, and leaves
 * it on disabling or destruction.
 */
#include "platform/physics/SwingJoint.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"

namespace tiedown {

void SwingJoint::HandleEnable() {
  if (entry_) return;
  GetScene().GetServices().Require<PhysicsWorld>().Join(*this);
}

void SwingJoint::HandleDisable() { Leave(); }
void SwingJoint::HandleDestroy() { Leave(); }

void SwingJoint::Leave() {
  if (world_) world_->Leave(*this);
}

}  // namespace tiedown
