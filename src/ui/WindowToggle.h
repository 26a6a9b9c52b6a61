#pragma once

#include "ui/WindowType.h"

namespace tiedown {

/// A window that a control opens (`state` true) or closes; `None` toggles nothing.
struct WindowToggle {
  WindowType windowType = WindowType::None;
  bool state = false;
};

}  // namespace tiedown
