#pragma once

#include "core/ManagedBehaviour.h"
#include "ui/UIElementType.h"

namespace tiedown {

/// A single piece of the interface that is shown and hidden on its own, by type (the ride
/// button), with no animation.
class UIElement : public ManagedBehaviour {
 public:
  UIElementType uiElementType = UIElementType::None;

  /// Sets the own object's active flag; nothing else.
  void Toggle(bool value) { GetSceneObject().SetActive(value); }
};

}  // namespace tiedown
