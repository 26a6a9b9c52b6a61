#pragma once

#include "core/ManagedBehaviour.h"
#include "gameplay/IMouseEvent.h"
#include "platform/physics/Collider.h"

namespace tiedown {

class RopeUnit;

/// A free anchor point: the dragged lock end entering it snaps onto its `lockAnchor`. While a
/// rope is locked here its collider is off; after `Unlock` the collider comes back only 0.35 s
/// (scaled) later, so the end just lifted off cannot drop straight back.
class Locker final : public ManagedBehaviour, public IMouseEvent {
 public:
  /// Seconds after `Unlock` before the collider is on again.
  static constexpr float kCoolDown = 0.35f;

  /// The seat of a locked lock end.
  Ref<Transform> lockAnchor;
  /// The rope locked here; none when free.
  Ref<RopeUnit> currentRopeUnit;
  /// Local z given to this object on creation.
  float localZDepth = -1.6f;

  void Lock(RopeUnit& pin);
  void Unlock();
  /// Writes "Pointer Test" to the log.
  void PointerTest();
  const Ref<Collider>& LockCollider() const { return _collider; }

  void OnCreate() override;

  /// The lock attempt: a free locker takes the gameplay manager's active rope.
  void OnMouseEnter() override;
  void OnMouseDown() override {}
  void OnMouseDrag() override {}
  void OnMouseExit() override {}
  void OnMouseOver() override {}
  void OnMouseUp() override {}
  void OnMouseUpAsButton() override {}

 private:
  /// The first collider on this object, found on creation.
  Ref<Collider> _collider;
};

}  // namespace tiedown
