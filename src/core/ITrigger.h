#pragma once

#include "platform/scene/Component.h"

namespace tiedown {

/// Declared for trigger receivers; nothing implements it yet. The collider is passed as the
/// component that touched the trigger.
class ITrigger {
 public:
  virtual ~ITrigger() = default;
  virtual void TriggerEnter(const Ref<Component>& collider) = 0;
  virtual void TriggerStay(const Ref<Component>& collider) = 0;
  virtual void TriggerExit(const Ref<Component>& collider) = 0;
};

}  // namespace tiedown
