/*
 * Translates an authored tween into one call on the tween engine, choosing start and end from the
 * direction, and computes how long a list of tweens runs. The away value comes from the tween and
 * the resting value from the caller, so one record can serve both directions. The Write methods
 * fill the away values from a rect while authoring.
 */
#include "ui/UITween.h"

#include <algorithm>

#include "motion/TweenManager.h"

namespace tiedown {

void UITween::WriteTweenPosition() { tweenPosition = rectTransform->AnchoredPosition(); }
void UITween::WriteTweenRotation() { tweenRotation = rectTransform->EulerAngles(); }
void UITween::WriteTweenScale() { tweenScale = rectTransform->LocalScale(); }

void PlayUITween(UIRect& rect, const UITween& tween, const UIRestingPose& rest, UITweenWay way) {
  // Direction only swaps the ends: with an away position of (0, -800) and rest at (0, 0), Inwards
  // runs from -800 to 0 and Outwards from 0 to -800.
  const bool in = way == UITweenWay::Inwards;
  // An authored list of keys may be emptied on purpose: that means a straight, linear move.
  const Curve* curve = tween.curve.Empty() ? nullptr : &tween.curve;
  TweenManager& tweens = TweenManager::Instance().Get();
  constexpr bool unscaled = true;
  switch (tween.tweenType) {
    case UITweenType::Scale:
      tweens.Tween(rect, TweenType::Scale, in ? tween.tweenScale : rest.scale, in ? rest.scale : tween.tweenScale,
                   tween.duration, curve, unscaled, tween.delay);
      break;
    case UITweenType::Rotation:
      tweens.Tween(rect, TweenType::RotationEuler, in ? tween.tweenRotation : rest.rotation,
                   in ? rest.rotation : tween.tweenRotation, tween.duration, curve, unscaled, tween.delay);
      break;
    case UITweenType::Position:
      tweens.TweenAnchoredPosition(rect, in ? tween.tweenPosition : rest.position,
                                   in ? rest.position : tween.tweenPosition, tween.duration, curve, unscaled,
                                   tween.delay);
      break;
  }
}

float MaxTweenDuration(const std::vector<UITween>& tweens) {
  float longest = 0;
  // Delay counts too: 0.5 s after a 0.2 s delay gives 0.7 and outlasts a 0.6 s tween without
  // delay.
  for (const UITween& tween : tweens) longest = std::max(longest, tween.duration + tween.delay);
  return longest;
}

}  // namespace tiedown
