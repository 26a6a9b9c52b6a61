/*
 * Keeps a behaviour's enabled flag and runs the matching step, guarded, when a change takes
 * effect.
 */
#include "platform/Behaviour.h"

#include "platform/SceneObject.h"
#include "platform/Scene.h"
#include "platform/StepGuard.h"

namespace tiedown {

bool Behaviour::IsActiveAndEnabled() const { return enabled_ && GetSceneObject().IsActiveInTree(); }

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is already stored, so a change before creation or while inactive persists without a
  // step.
  if (!created_ || !GetSceneObject().IsActiveInTree()) return;
  Log& log = GetScene().GetLog();
  if (enabled) {
    GuardedStep(log, *this, "enable", [&] { HandleEnable(); });
  } else {
    GuardedStep(log, *this, "disable", [&] { HandleDisable(); });
  }
}

}  // namespace tiedown
