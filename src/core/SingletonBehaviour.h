#pragma once

#include "core/ManagedBehaviour.h"
#include "platform/SceneObject.h"
#include "platform/Scene.h"

namespace tiedown {

/// A manager of which one instance exists, reached as `T::Instance()`.
///
/// `Instance()` never searches and never creates: before the first instance's creation step
/// it is empty, and once that instance is destroyed it reads as missing (reading through it
/// throws `MissingReferenceError`), never as a dangling pointer. A second instance requests
/// destruction of its own object at the end of the frame and leaves the first in place; the
/// derived creation step still runs to its end.
template <class T>
class SingletonBehaviour : public ManagedBehaviour {
 public:
  static const Ref<T>& Instance() { return instance_; }

  void OnCreate() override {
    ManagedBehaviour::OnCreate();
    if (instance_ && instance_.TryGet() != static_cast<T*>(this)) {
      GetScene().Destroy(GetSceneObject());
      return;
    }
    instance_ = RefTo(static_cast<T&>(*this));
    GetSceneObject().SetPersistent(true);
  }
  // Neither clears the instance: a manager stays the instance until it is gone.
  void OnQuit() override { ManagedBehaviour::OnQuit(); }
  void OnDestruction() override { ManagedBehaviour::OnDestruction(); }

 protected:
  SingletonBehaviour() = default;

 private:
  static inline Ref<T> instance_;
};

}  // namespace tiedown
