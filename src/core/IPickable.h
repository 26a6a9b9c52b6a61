#pragma once

#include "platform/GameObject.h"

namespace tiedown {

/// Declared for components that can be picked up; nothing implements it yet.
class IPickable {
 public:
  virtual ~IPickable() = default;
  virtual Ref<GameObject> PickableObject() const = 0;
  virtual Ref<Transform> PickableTransform() const = 0;
  virtual void PickUp() = 0;
};

}  // namespace tiedown
