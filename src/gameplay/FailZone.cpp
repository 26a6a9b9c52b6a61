#include "gameplay/FailZone.h"

#include "gameplay/GameplayManager.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"

namespace tiedown {

void FailZone::HandleTriggerEntered(Collider& other) {
  if (other.GetSceneObject().HasTag("Cargo")) GameplayManager::Instance()->CargoDropped(other.GetSceneObject());
}

}  // namespace tiedown
