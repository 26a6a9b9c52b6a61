/*
 * Re-parents the rigid body behind a collider on trigger enter and clears its parent on leave; a
 * parent it had before entering is not restored.
 */
#include "gameplay/Platform.h"

#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Transform.h"

namespace tiedown {

void Platform::HandleTriggerEntered(Collider& other) {
  if (const Ref<RigidBody> body = other.AttachedBody()) body->GetTransform().SetParent(&GetTransform(), true);
}

void Platform::HandleTriggerLeft(Collider& other) {
  if (const Ref<RigidBody> body = other.AttachedBody()) body->GetTransform().SetParent(nullptr, true);
}

}  // namespace tiedown
