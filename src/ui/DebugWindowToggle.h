#pragma once

#include "platform/base/Ref.h"
#include "platform/scene/Behaviour.h"

namespace tiedown {

class DebugManager;

/// Binds the button on its object to `DebugManager::ToggleDebugWindow(value)` of `manager`:
/// how the panel's own close control closes it.
class DebugWindowToggle final : public Behaviour {
 public:
  Ref<DebugManager> manager;
  bool value = false;

  void HandleCreate() override;
  void HandleDestroy() override;
};

}  // namespace tiedown
