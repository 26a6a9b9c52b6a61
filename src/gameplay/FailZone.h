#pragma once

#include "core/ManagedBehaviour.h"
#include "platform/physics/ITriggerReceiver.h"

namespace tiedown {

/// A trigger under the road: a collider whose own object is tagged "Cargo" entering it tells
/// the gameplay manager that cargo was dropped, and raises dust on the road under it. A tag on
/// a parent only does not count.
class FailZone final : public ManagedBehaviour, public ITriggerReceiver {
 public:
  void HandleTriggerEntered(Collider& other) override;
};

}  // namespace tiedown
