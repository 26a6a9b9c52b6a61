#pragma once

#include "ui/UIElementType.h"

namespace tiedown {

/// A UI element that a control shows (`state` true) or hides; `None` toggles nothing.
struct UIElementToggle {
  UIElementType uiElementType = UIElementType::None;
  bool state = false;
};

}  // namespace tiedown
