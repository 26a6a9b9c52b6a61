#pragma once

#include <cstdint>
#include <vector>

#include "core/ManagedBehaviour.h"
#include "core/SingletonBehaviour.h"
#include "motion/TweenType.h"
#include "motion/VectorTween.h"
#include "platform/math/Quat.h"
#include "platform/scene/RoutineHandle.h"
#include "platform/scene/RoutineScheduler.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

namespace tiedown {

class Curve;
class UIRect;
class Transform;

/// Animates one property of one transform from a start value to a target over `time`
/// seconds, linearly or along a curve, after an optional delay, in scaled or real time.
///
/// Every tween is a routine step hosted by this manager's own component, not by the animated
/// object: it keeps running while that object is inactive, and it is dropped (no final write,
/// no callback) when this manager's object is deactivated, whether or not the component is
/// enabled; disabling the component alone drops nothing. The first step runs inside the
/// starting call; later steps run once per frame, with the frame's routines, in the order the
/// tweens were started. Nothing stops a tween early, and two tweens on the same property both
/// write it until each ends.
///
/// One routine of this component steps every running tween: the scheduler's cost per routine
/// is several times that of a tween's own step, and a busy screen runs thousands of tweens.
/// The entries return that routine's handle; it runs while any tween does.
///
/// Common contract of the entries:
///  - `time` is in seconds; a negative time behaves as 0.
///  - `curve`: none (nullptr) selects the linear path, which clamps its progress to 0..1.
///    A curve is evaluated at elapsed / `time` and used unclamped, so it may overshoot; it is
///    copied, the caller need not keep it. A curve without keys is 0 everywhere.
///  - `delay` in seconds; the frame time of the starting frame counts against it.
///  - The last write is exactly the target; `onEndCallback` (may be empty) runs after it.
///  - A tween whose transform (or followed target) has been destroyed ends at its next step
///    without writing and without calling back.
class TweenManager final : public SingletonBehaviour<TweenManager> {
 public:
  RoutineHandle TweenPositionGlobal(Transform& t, Vec3 start, Vec3 target, float time,
                                    const Curve* curve = nullptr, bool unscaledDeltaTime = false,
                                    float delay = 0, Action onEndCallback = {});
  RoutineHandle TweenPositionLocal(Transform& t, Vec3 start, Vec3 target, float time,
                                   const Curve* curve = nullptr, bool unscaledDeltaTime = false,
                                   float delay = 0, Action onEndCallback = {});
  RoutineHandle TweenAnchoredPosition(UIRect& t, Vec2 start, Vec2 target, float time,
                                      const Curve* curve = nullptr, bool unscaledDeltaTime = false,
                                      float delay = 0, Action onEndCallback = {});
  /// Euler angles in degrees, interpolated component by component with no wrap-around:
  /// 350 to 10 passes through 180.
  RoutineHandle TweenRotationEuler(Transform& t, Vec3 start, Vec3 target, float time,
                                   const Curve* curve = nullptr, bool unscaledDeltaTime = false,
                                   float delay = 0, Action onEndCallback = {});
  RoutineHandle TweenRotationEulerLocal(Transform& t, Vec3 start, Vec3 target, float time,
                                        const Curve* curve = nullptr, bool unscaledDeltaTime = false,
                                        float delay = 0, Action onEndCallback = {});
  /// Global rotation by normalised linear interpolation along the shorter arc; no curve.
  RoutineHandle TweenRotationQuaternion(Transform& t, Quat start, Quat target, float time,
                                        bool unscaledDeltaTime = false, float delay = 0, Action onEndCallback = {});
  RoutineHandle TweenScale(Transform& t, Vec3 start, Vec3 target, float time, const Curve* curve = nullptr,
                           bool unscaledDeltaTime = false, float delay = 0, Action onEndCallback = {});

  /// Writes through `TransformAssign`: `PositionAnchored` and `RotationQuaternion` write
  /// nothing, yet the tween still waits out its delay and time and calls back.
  RoutineHandle Tween(Transform& t, TweenType tweenType, Vec3 start, Vec3 target, float time,
                      const Curve* curve = nullptr, bool unscaledDeltaTime = false, float delay = 0,
                      Action onEndCallback = {});
  /// Follows `target`: writes nothing at the call or during the delay, then moves from
  /// wherever the property is when the delay ends towards the target's current value, read
  /// afresh every frame, and ends by copying the target's value. Linear only. Beyond what the
  /// copying `TransformAssign` covers it follows `RotationEulerLocal` too, ending on the
  /// target's local rotation; the anchored and quaternion types only keep time.
  RoutineHandle Tween(Transform& t, TweenType tweenType, Transform& target, float time,
                      bool unscaledDeltaTime = false, float delay = 0, Action onEndCallback = {});

  /// Writes a 3D value into the property `tweenType` names; nothing for `PositionAnchored`
  /// and `RotationQuaternion`.
  static void TransformAssign(Transform& t, TweenType tweenType, Vec3 value);
  /// Copies the property from `target` to `t` for `PositionGlobal`, `PositionLocal`,
  /// `RotationEuler` and `Scale`; nothing for the other types.
  static void TransformAssign(Transform& t, TweenType tweenType, const Transform& target);
  /// The property's current value; zero for the types that `TransformAssign` does not write.
  static Vec3 TransformRead(const Transform& t, TweenType tweenType);

  /// Tweens started and not yet ended.
  std::size_t RunningCount() const {
    return vectors_.Size() + closures_.size() + vectorsStartedInPass_.Size() + closuresStartedInPass_.size();
  }

  void HandleDisable() override;

 private:
  struct Closure {
    RoutineStep step;
    std::uint64_t startFrame;
    std::uint64_t sequence;
  };

  // Run the first step now and keep the tween if it goes on.
  RoutineHandle Launch(VectorTween tween);
  RoutineHandle Launch(RoutineStep step);
  // Starts the routine that steps the tweens, unless it runs already.
  RoutineHandle EnsurePass();
  void RunEndCallback(Action& onEnd);
  // Drops every tween if this object has left the active hierarchy since they started. True
  // while a drop waits for the pass in progress to end.
  bool DropIfDeactivated();
  // The routine that steps the tweens once per frame.
  Wait StepAll();

  // Two lanes stepped as one list, in start order (by `sequence`): the common vector tweens
  // as plain records, every other kind as a closure.
  VectorTweenLane vectors_;
  std::vector<Closure> closures_;
  // Started by a step of the pass in progress; they join the lanes when the pass ends.
  VectorTweenLane vectorsStartedInPass_;
  std::vector<Closure> closuresStartedInPass_;
  std::uint64_t nextSequence_ = 0;
  RoutineHandle pass_;
  bool inPass_ = false;
  bool dropAll_ = false;
  // The object's deactivation count when the running tweens started.
  std::uint32_t epoch_ = 0;
};

}  // namespace tiedown
