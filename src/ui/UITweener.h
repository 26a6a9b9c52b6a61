#pragma once

#include <vector>

#include "core/ManagedBehaviour.h"
#include "platform/base/Ref.h"
#include "platform/scene/UIRect.h"
#include "ui/UITween.h"

namespace tiedown {

/// A panel's authored in and out animations. `In()` puts the panel at its resting values and
/// plays every in tween from its away value to rest; `Out()` does the same and plays every out
/// tween from rest to its away value. Both run in real time and return how long the longest
/// tween (delay included) takes, which is what a window waits for before it completes.
///
/// It keeps no run-time state: each call starts a fresh, independent set of tweens on the tween
/// engine's own component, so they go on when the panel is deactivated, and a second call
/// while the first set runs leaves both writing until each ends (the last to end wins).
/// The resting values are captured at authoring time (`GetDefaults`) and stored in the scene.
class UITweener : public ManagedBehaviour {
 public:
  std::vector<UITween> inTweens;
  std::vector<UITween> outTweens;
  /// The rect of this component's own object; every tween of both lists animates it.
  Ref<UIRect> rectTransform;
  Vec2 defaultPosition{};
  Vec3 defaultRotation{};
  /// One rather than zero when the scene leaves it out, so an unset panel stays visible.
  Vec3 defaultScale = Vec3::One();

  float In();
  float Out();

  /// Authoring: the own rect's current anchored position, global Euler angles and local scale
  /// become the resting values.
  void GetDefaults();
  /// The own rect's anchored position, global Euler angles and local scale, in this order,
  /// become the resting values.
  void SetDefaults();
  /// Authoring: every tween of both lists reads this component's own rect.
  void PointTweensAtOwnRect();
  static float GetMaxTweenDuration(const std::vector<UITween>& tweens) { return MaxTweenDuration(tweens); }

  void OnCreate() override;

 private:
  float Play(const std::vector<UITween>& tweens, UITweenWay way);
  UIRestingPose Resting() const { return {defaultPosition, defaultRotation, defaultScale}; }
};

/// The rect that is the transform of `component`'s own object, or an empty handle when that
/// object has a plain transform.
Ref<UIRect> OwnRect(const Component& component);

}  // namespace tiedown
