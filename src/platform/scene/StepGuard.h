#pragma once

#include <exception>
#include <string>
#include <typeinfo>

#include "platform/scene/Component.h"
#include "platform/log/Log.h"
#include "platform/base/MissingReferenceError.h"
#include "platform/scene/SceneObject.h"
#include "platform/base/TypeName.h"

namespace tiedown {

/// Runs one frame-loop call. An error thrown from game code ends that call only: a missing
/// reference, or any other exception (an `.at()` out of range, the JSON library, a physics or
/// GL wrapper), is logged at error level with its type, the component type, the object and
/// the step, and the loop goes on. Returns false when the call ended that way.
template <class Fn>
bool GuardedStep(Log& log, const Component& component, const char* step, Fn&& fn) {
  auto report = [&](const std::string& kind, const char* what) {
    log.Error(kind + " in " + component.TypeName() + " on '" + component.GetSceneObject().Name() + "' during " +
              step + ": " + what);
  };
  try {
    fn();
    return true;
  } catch (const MissingReferenceError& e) {
    report("MissingReferenceError", e.what());
  } catch (const std::exception& e) {
    report(Demangle(typeid(e)), e.what());
  } catch (...) {
    report("unknown exception", "not derived from std::exception");
  }
  return false;
}

}  // namespace tiedown
