#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/base/Object.h"
#include "platform/scene/SubtreeSearch.h"
#include "platform/scene/Transform.h"

namespace tiedown {

class Scene;

/// A scene object: name, tag, own active flag, a transform and a list of components.
/// Created and destroyed only through the `Scene`, which owns it; everything else holds
/// a `Ref<SceneObject>`.
class SceneObject final : public Object {
 public:
  ~SceneObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  /// Objects start with no tag (empty).
  bool HasTag(const std::string& tag) const { return tag_ == tag; }

  bool IsActiveSelf() const { return activeSelf_; }
  /// The object and all its parents are active.
  bool IsActiveInTree() const { return activeInTree_; }
  /// Takes effect at once. Deactivation drops the routines hosted by the object's behaviours
  /// (and those of its descendants); the first activation runs pending creation steps.
  /// Refused, with an error in the log, from the object's own enable or disable steps.
  void SetActive(bool active);
  /// Bumped every time the object leaves the active hierarchy; routines compare it to know
  /// their host was deactivated since they were scheduled.
  std::uint32_t DeactivationEpoch() const { return deactivationEpoch_; }

  /// Marked to outlive scene changes. The game loads one scene, so this is only recorded.
  bool Persistent() const { return persistent_; }
  void SetPersistent(bool persistent) { persistent_ = persistent; }

  /// True from the destruction request until the end of the frame that carries it out.
  bool DestructionPending() const { return destructionPending_; }

  Transform& GetTransform() const { return *transform_; }
  Scene& GetScene() const { return *scene_; }
  Ref<SceneObject> SelfRef() { return RefTo(*this); }

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  /// Adds a component. On an active object of a started scene its creation step runs
  /// before this returns.
  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  /// Adds an already constructed component (used by the loader, which constructs by name).
  Component& AddComponent(std::unique_ptr<Component> component);

  /// First component of type T on this object, or an empty handle.
  template <class T>
  Ref<T> GetComponent() const;
  template <class T>
  std::vector<Ref<T>> GetComponents() const;
  /// This object and its descendants, depth first in sibling order.
  template <class T>
  Ref<T> FindInSubtree(SubtreeSearch search = SubtreeSearch::ActiveOnly) const;
  template <class T>
  std::vector<Ref<T>> FindAllInSubtree(SubtreeSearch search = SubtreeSearch::ActiveOnly) const;

 private:
  friend class Scene;
  SceneObject(Scene& scene, std::string name);

  template <class Fn>
  void Walk(bool includeInactive, Fn&& fn) const;

  Scene* scene_;
  std::string name_;
  std::string tag_;
  bool activeSelf_ = true;
  bool activeInTree_ = true;
  bool persistent_ = false;
  bool destructionPending_ = false;
  // Set while the enable or disable steps of an activation change run on this object.
  bool changingActivation_ = false;
  std::uint32_t deactivationEpoch_ = 0;
  std::size_t storageIndex_ = 0;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

// --- templates ---------------------------------------------------------------------------

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  static_assert(!std::is_base_of_v<Transform, T>, "every object already has its transform");
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *owned;
  AddComponent(std::unique_ptr<Component>(std::move(owned)));
  return ref;
}

template <class T>
Ref<T> SceneObject::GetComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return RefTo<T>(*t);
  return {};
}

template <class T>
std::vector<Ref<T>> SceneObject::GetComponents() const {
  std::vector<Ref<T>> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(RefTo<T>(*t));
  return out;
}

template <class Fn>
void SceneObject::Walk(bool includeInactive, Fn&& fn) const {
  if (!includeInactive && !activeInTree_) return;
  if (!fn(*this)) return;
  for (Transform* child : transform_->Children()) {
    child->GetSceneObject().Walk(includeInactive, fn);
  }
}

template <class T>
Ref<T> SceneObject::FindInSubtree(SubtreeSearch search) const {
  Ref<T> found;
  Walk(search == SubtreeSearch::IncludeInactive, [&](const SceneObject& o) {
    if (found) return false;
    found = o.GetComponent<T>();
    return !found;
  });
  return found;
}

template <class T>
std::vector<Ref<T>> SceneObject::FindAllInSubtree(SubtreeSearch search) const {
  std::vector<Ref<T>> out;
  Walk(search == SubtreeSearch::IncludeInactive, [&](const SceneObject& o) {
    for (auto& r : o.GetComponents<T>()) out.push_back(std::move(r));
    return true;
  });
  return out;
}

template <class T>
Ref<T> Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace tiedown
