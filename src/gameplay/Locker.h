#pragma once

#include <memory>

#include "core/ManagedBehaviour.h"
#include "gameplay/IMouseEvent.h"
#include "platform/math/Color.h"
#include "platform/math/Vec3.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"

namespace tiedown {

class RopeUnit;

/// A free anchor point: the dragged lock end entering it snaps onto its `lockAnchor`. While a
/// rope is locked here its collider is off; after `Unlock` the collider comes back only 0.35 s
/// (scaled) later, so the end just lifted off cannot drop straight back.
///
/// Its ring (the first mesh under it) shows what a drag would do: lit and grown while it is
/// the locker a dragged end would snap to, and one pulse when an end snaps on. Only the ring's
/// look changes; the collider and the anchor stay where they are.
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

  /// Scaled seconds of the snap pulse.
  static constexpr float kPulseTime = 0.3f;
  /// Lit while a dragged end would snap here; set by the dragged rope.
  void SetHighlighted(bool on) { _highlighted = on; }
  bool Highlighted() const { return _highlighted; }
  /// Scaled seconds since the last snap, while its pulse runs; negative otherwise.
  float PulseAge() const { return _pulseAge; }

  void OnCreate() override;
  void OnFirstFrame() override;
  void HandleFrame() override;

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
  /// The ring's transform and its own material copy, so lighting one locker lights no other.
  Ref<Transform> _ring;
  std::shared_ptr<Material> _ringMaterial;
  Color _ringColor{};
  Vec3 _ringScale{1, 1, 1};
  bool _highlighted = false;
  float _pulseAge = -1;
};

}  // namespace tiedown
