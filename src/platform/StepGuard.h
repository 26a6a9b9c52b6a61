#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/SceneObject.h"
#include "platform/Log.h"
#include "platform/MissingReferenceError.h"

namespace tiedown {

/// Runs one frame-loop call. A missing reference ends that call only: it is logged at
/// error level with the component type, the object and the step, and the loop goes on.
/// Returns false when the call ended that way.
template <class Fn>
bool GuardedStep(Log& log, const Component& component, const char* step, Fn&& fn) {
  try {
    fn();
    return true;
  } catch (const MissingReferenceError& e) {
    log.Error("MissingReferenceError in " + component.TypeName() + " on '" + component.GetSceneObject().Name() +
              "' during " + step + ": " + e.what());
    return false;
  }
}

}  // namespace tiedown
