#pragma once

#include "platform/scene/SceneObject.h"

namespace tiedown {

/// Declared for components that can be picked up; nothing implements it yet.
class IPickable {
 public:
  virtual ~IPickable() = default;
  virtual Ref<SceneObject> PickableObject() const = 0;
  virtual Ref<Transform> PickableTransform() const = 0;
  virtual void PickUp() = 0;
};

}  // namespace tiedown
