#pragma once

#include <vector>

#include "platform/base/Ref.h"
#include "platform/math/Curve.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/scene/UIRect.h"
#include "ui/UIRestingPose.h"
#include "ui/UITweenType.h"
#include "ui/UITweenWay.h"

namespace tiedown {

/// One authored motion of a UI panel: which property, its away value (off-screen, turned or
/// shrunk), how long, after what wait and along which easing. Owned by the list of the
/// component that plays it; only the away value of `tweenType` is used.
struct UITween {
  UITweenType tweenType = UITweenType::Position;
  Vec2 tweenPosition{};
  Vec3 tweenRotation{};
  Vec3 tweenScale{};
  /// Seconds of motion after the delay.
  float duration = 0.5f;
  /// Seconds the property holds its start value before moving.
  float delay = 0;
  /// The easing, evaluated over 0..1 of the motion; a curve without keys moves linearly.
  Curve curve = Curve::EaseInOut();
  /// The rect the authoring operations read. Not stored in scene files: the owning component's
  /// own rect is the only sensible target, and the capture tool points it there.
  Ref<UIRect> rectTransform;

  /// Authoring: the away value becomes the rect's current anchored position, global Euler
  /// angles or local scale. Throw `MissingReferenceError` without a rect.
  void WriteTweenPosition();
  void WriteTweenRotation();
  void WriteTweenScale();
};

/// Starts `tween` on `rect` in the tween engine, in real time, so panels move while the game
/// is paused. The property jumps to its start value inside this call. A type that names no
/// property starts nothing.
void PlayUITween(UIRect& rect, const UITween& tween, const UIRestingPose& rest, UITweenWay way);

/// The longest `duration + delay` of the list, and never below 0 (0 for an empty list).
float MaxTweenDuration(const std::vector<UITween>& tweens);

}  // namespace tiedown
