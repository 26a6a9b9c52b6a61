/*
 * Changes a behaviour's enabled flag and runs the matching step at once if the behaviour was
 * created and its object is active in the tree.
 */
#include "platform/scene/Behaviour.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/StepGuard.h"

namespace tiedown {

bool Behaviour::IsActiveAndEnabled() const { return enabled_ && GetSceneObject().IsActiveInTree(); }

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before creation only the flag changes; Scene::RunCreation reads it later and runs the enable
  // step itself.
  if (!created_ || !GetSceneObject().IsActiveInTree()) return;
  Log& log = GetScene().GetLog();
  if (enabled) {
    GuardedStep(log, *this, "enable", [&] { HandleEnable(); });
  } else {
    GuardedStep(log, *this, "disable", [&] { HandleDisable(); });
  }
}

}  // namespace tiedown
