/*
 * Ties a collider's enable, disable and destroy steps to joining and leaving the physics world,
 * and finds the body it moves with.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace tiedown {

Ref<RigidBody> Collider::AttachedBody() const {
  // Starts at the collider's own object, so a body there wins over one on a parent.
  for (Transform* t = &GetTransform(); t; t = t->Parent())
    if (auto body = t->GetSceneObject().GetComponent<RigidBody>()) return body;
  return {};
}

void Collider::HandleEnable() {
  if (entry_) return;
  GetScene().GetServices().Require<PhysicsWorld>().Join(*this);
}

void Collider::HandleDisable() { Leave(); }
void Collider::HandleDestroy() { Leave(); }

// Disable and destroy both end here; without a world there is nothing to leave.
void Collider::Leave() {
  if (world_) world_->Leave(*this);
}

}  // namespace tiedown
