#pragma once

#include "platform/physics/ITriggerReceiver.h"
#include "platform/scene/Behaviour.h"

namespace tiedown {

/// Carries loose bodies along: a rigid body whose collider enters this object's trigger is
/// re-parented under this object (keeping its world pose), and detached to the scene root
/// when it leaves. Colliders without a rigid body are ignored both ways. Holds no state.
///
/// A behaviour rather than plain data only so that the physics world tells it of its trigger.
class Platform final : public Behaviour, public ITriggerReceiver {
 public:
  void HandleTriggerEntered(Collider& other) override;
  void HandleTriggerLeft(Collider& other) override;
};

}  // namespace tiedown
