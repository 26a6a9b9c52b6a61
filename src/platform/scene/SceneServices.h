#pragma once

#include <vector>

#include "platform/scene/IFrameHooks.h"
#include "platform/scene/IFrameObserver.h"
#include "platform/scene/IPhysicsWorld.h"
#include "platform/log/Log.h"
#include "platform/base/MissingReferenceError.h"
#include "platform/base/TypeKey.h"
#include "platform/math/Random.h"
#include "platform/base/TypeName.h"

namespace tiedown {

/// What the engine core itself needs from outside (the log, the shared generator, the frame
/// hooks), plus a table through which the modules above the scene find their own services
/// without the scene knowing them: audio registers its backends, the app its bundle.
/// Pointers name services owned elsewhere; they must outlive every scene that uses them.
class SceneServices {
 public:
  SceneServices() = default;
  SceneServices(const SceneServices&) = delete;
  SceneServices& operator=(const SceneServices&) = delete;

  Log log;
  Random random;

  NullPhysicsWorld nullPhysics;
  IPhysicsWorld* physics = &nullPhysics;
  IPointerEventDispatcher* pointerEvents = nullptr;
  IRenderer* renderer = nullptr;
  /// Told of each frame's end and of app pauses, in the order added.
  std::vector<IFrameObserver*> observers;

  /// Makes `service` the one `Find<T>` answers with (null withdraws it).
  template <class T>
  void Provide(T* service) {
    for (Entry& e : provided_)
      if (e.key == TypeKey<T>()) {
        e.service = service;
        return;
      }
    provided_.push_back({TypeKey<T>(), service});
  }
  /// The service of type T, or null when none was provided.
  template <class T>
  T* Find() const {
    for (const Entry& e : provided_)
      if (e.key == TypeKey<T>()) return static_cast<T*>(e.service);
    return nullptr;
  }
  /// The same, where a scene without it is a set-up fault: a missing reference, which ends
  /// the step that asked.
  template <class T>
  T& Require() const {
    if (T* found = Find<T>()) return *found;
    throw MissingReferenceError("no " + TypeNameOf<T>() + " was provided to this scene's services");
  }

 private:
  struct Entry {
    const void* key;
    void* service;
  };
  std::vector<Entry> provided_;
};

}  // namespace tiedown
