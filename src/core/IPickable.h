#pragma once

#include "platform/scene/SceneObject.h"

namespace tiedown {

/// What an object the player picks up offers. Nothing implements it: it is kept as the game's
/// declared interface for pick-ups, beside `ISubscriber`, so the set of interfaces stays whole.
class IPickable {
 public:
  virtual ~IPickable() = default;
  virtual Ref<SceneObject> PickableObject() const = 0;
  virtual Ref<Transform> PickableTransform() const = 0;
  virtual void PickUp() = 0;
};

}  // namespace tiedown
