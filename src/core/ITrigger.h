#pragma once

#include "platform/scene/Component.h"

namespace tiedown {

/// What a trigger receiver offers, the collider passed as the component that touched it. Nothing
/// implements it (the platform's `ITriggerReceiver` delivers the contacts): it is kept as the
/// game's declared interface for triggers, so the set of interfaces stays whole.
class ITrigger {
 public:
  virtual ~ITrigger() = default;
  virtual void TriggerEnter(const Ref<Component>& collider) = 0;
  virtual void TriggerStay(const Ref<Component>& collider) = 0;
  virtual void TriggerExit(const Ref<Component>& collider) = 0;
};

}  // namespace tiedown
