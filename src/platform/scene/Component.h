#pragma once

#include <string>

#include "platform/base/Object.h"

namespace tiedown {

class SceneObject;
class Scene;
class Transform;

/// Plain scene component: data on an object, no lifecycle steps of its own. Created and
/// destroyed only through its object and the scene.
class Component : public Object {
 public:
  ~Component() override = default;

  SceneObject& GetSceneObject() const { return *owner_; }
  Transform& GetTransform() const;
  Scene& GetScene() const;
  Ref<SceneObject> SceneObjectRef() const;

  /// Name under which the type is registered, or its C++ name.
  std::string TypeName() const;

  template <class T>
  Ref<T> GetComponent() const;

  /// The frame loop drives it (it is a Behaviour); known without a cast on hot paths.
  bool IsBehaviour() const { return isBehaviour_; }

 protected:
  Component() = default;

 private:
  friend class Behaviour;
  bool isBehaviour_ = false;
  friend class SceneObject;
  friend class Scene;
  SceneObject* owner_ = nullptr;
};

}  // namespace tiedown
