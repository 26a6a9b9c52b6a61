#pragma once

#include <cstdint>
#include <vector>

#include "core/ISubscriber.h"
#include "core/ManagedBehaviour.h"
#include "gameplay/RopeLook.h"
#include "gameplay/IMouseEvent.h"
#include "platform/math/Color.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/physics/Rope.h"

namespace tiedown {

class BoxCollider;
class Camera;
class DrawnRope;
class Locker;

/// One rope of a level set-up, from a fixed pin to a loose lock end the player drags.
///
/// A press starts a drag (freeing the locker the end sat on); every frame of the drag the end
/// follows the pointer at its rest depth, kept within the rope's reach. Entering a free locker
/// snaps the end onto it and lays the rope taut from the pin to it; releasing anywhere else
/// springs it back to its rest pose. The rope is simulated only from the grab on: carried, it
/// passes through everything; tied, it collides as authored; back at its pin, it leaves the
/// simulation again. Presses
/// are refused while a snap or spring-back runs (a timer as long as the motion clears
/// `tweening`) and for good once `blocked`. Every frame the pin turns to face the lock end.
///
/// How the rope looks is its own too, through a `DrawnRope` beside the simulated rope: a tied
/// rope is drawn taut from pin to locker, bent only over the cargo it presses on; a rope at
/// rest is drawn as a neat coil hanging from its pin, whether or not it is simulated; while
/// its end is dragged or springs back it is drawn through its simulated joints. `Home` puts
/// the rope back at rest: lock end on its rest pose, no locker, no drag, not blocked.
class RopeUnit final : public ManagedBehaviour, public IMouseEvent, public ISubscriber {
 public:
  /// Colour the rope, its lock end and the pin with `customColor`, through one shared copy
  /// of the lock end's material.
  bool useCustomColor = false;
  Color customColor{0, 0, 1, 1};
  /// The pin; its renderer's second material slot takes the custom colour.
  Ref<SceneObject> _pin;
  /// The simulated rope; its object is activated on the first frame.
  Ref<Rope> _rope;
  /// The draggable lock end, a direct child of this object in the template.
  Ref<SceneObject> _lock;
  /// Parent of the lock end whenever it is not on a locker: this transform.
  Ref<Transform> _container;
  Vec3 lockDefaultGlobalPosition{};
  Quat lockDefaultGlobalRotation{};
  Vec3 lockDefaultLocalPosition{};
  /// The lock end is being dragged.
  bool ropeInProgress = false;
  /// No new grabs; set when the ride starts, never cleared.
  bool blocked = false;
  /// A snap or spring-back is under way; no new grabs.
  bool tweening = false;
  /// Seconds of the snap onto a locker.
  float tweenTimeLocker = 0.05f;
  /// Seconds of the spring-back to the rest pose.
  float tweenTimePin = 0.15f;
  /// Local z given to this object on the first frame.
  float localZDepth = -1.6f;

  /// The locker holding the lock end, or none.
  const Ref<Locker>& CurrentLocker() const { return _currentLocker; }

  void StartRope();
  void LockRope(Locker& locker);
  /// No more grabs: the ride starts. A tied rope is laid afresh over the cargo as it settled.
  void Block();

  /// Degrees about z that turn the pin's +y towards the lock end: 0 above, -90 to the right
  /// (+x), ±180 below, +90 to the left.
  static float PinAngle(float dx, float dy);

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestruction() override;
  void HandleFrame() override;
  void Reaction(Message message, const MessageParameters& parameters) override;

  void OnMouseDown() override { StartRope(); }
  void OnMouseDrag() override {}
  void OnMouseEnter() override {}
  void OnMouseExit() override {}
  void OnMouseOver() override {}
  void OnMouseUp() override {}
  void OnMouseUpAsButton() override {}

 private:
  void DragRope();
  void DragEnd();
  void RotatePin();
  /// The pointer sees through the dragged end's own colliders, so a locker under it gets
  /// the pointer-enter; `on` false lets it see them again.
  void SeeThroughLock(bool on);
  /// Lights the free locker nearest the pointer's ray, if one is within reach, and only it;
  /// none when `pointer` is empty.
  void HighlightLocker(const Vec2* pointer, const Camera* camera);
  void TweenLock(Vec3 localTarget, Quat globalTarget, float time);
  /// Back to the resting state, wherever the rope was.
  void ToRest();
  /// The look for this frame's state: taut when tied, coiled at rest, the joints otherwise.
  void UpdateLook();
  void FindCargo();

  Ref<Locker> _currentLocker;
  Ref<Locker> _highlightedLocker;
  Ref<DrawnRope> drawn_;
  // The cargo of the set-up this rope is in, found once: cargo that falls off leaves the set-up
  // but can still be in the rope's way on the way down.
  std::vector<Ref<BoxCollider>> cargo_;
  bool cargoFound_ = false;
  std::vector<RopeLook::Box> cargoBoxes_;
  std::vector<Vec3> route_;
  // Bumped by every move of the lock end and by `Home`, so a timer from a motion that was
  // cut short leaves `tweening` alone.
  unsigned motion_ = 0;
  // What the rope collides with once tied, as authored; a carried rope collides with nothing.
  std::uint32_t _tiedMask = Collider::kAllGroups;
};

}  // namespace tiedown
