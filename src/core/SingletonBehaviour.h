#pragma once

#include "core/ManagedBehaviour.h"
#include "platform/base/TypeKey.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace tiedown {

/// A manager of which one instance exists per scene, reached as `T::Instance()`.
///
/// `Instance()` answers for `Scene::Current()` (the scene being advanced, started or built;
/// otherwise the most recently started one), so two scenes in one process each keep their
/// own managers. It never searches and never creates: before the first instance's creation
/// step it is empty, and once that instance is destroyed it reads as missing (reading through
/// it throws `MissingReferenceError`), never as a dangling pointer. A second instance in the
/// same scene requests destruction of its own object at the end of the frame and leaves the
/// first in place; the derived creation step still runs to its end.
template <class T>
class SingletonBehaviour : public ManagedBehaviour {
 public:
  static Ref<T> Instance() {
    const Scene* scene = Scene::Current();
    const Scene::ManagerEntry* entry = scene ? scene->FindManager(Key()) : nullptr;
    if (!entry) return {};
    return Ref<T>(static_cast<T*>(entry->target), entry->life);
  }

  void OnCreate() override {
    ManagedBehaviour::OnCreate();
    Scene& scene = GetScene();
    const Scene::ManagerEntry* entry = scene.FindManager(Key());
    if (entry && entry->life->alive && entry->target != static_cast<T*>(this)) {
      scene.Destroy(GetSceneObject());
      return;
    }
    T& self = static_cast<T&>(*this);
    scene.SetManager(Key(), &self, self.GetLifeline());
    GetSceneObject().SetPersistent(true);
  }
  // Neither clears the instance: a manager stays the instance until it is gone.
  void OnQuit() override { ManagedBehaviour::OnQuit(); }
  void OnDestruction() override { ManagedBehaviour::OnDestruction(); }

 protected:
  SingletonBehaviour() = default;

 private:
  // Names this manager type's entry in its scene.
  static const void* Key() { return TypeKey<T>(); }
};

}  // namespace tiedown
