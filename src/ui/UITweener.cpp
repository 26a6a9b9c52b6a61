/*
 * Plays a panel's in or out list on its own rect and reports the running time, which
 * Window::Toggle uses to schedule its completion. Play first restores the resting pose, then hands
 * each tween to PlayUITween with that same pose as the fixed end.
 */
#include "ui/UITweener.h"

#include "platform/scene/SceneObject.h"

namespace tiedown {

Ref<UIRect> OwnRect(const Component& component) {
  // The pointer form of the cast yields null for a plain transform, which becomes the empty
  // handle; a reference cast would throw instead.
  auto* rect = dynamic_cast<UIRect*>(&component.GetTransform());
  return rect ? RefTo<UIRect>(*rect) : Ref<UIRect>();
}

void UITweener::OnCreate() {
  ManagedBehaviour::OnCreate();
  rectTransform = OwnRect(*this);
}

float UITweener::In() { return Play(inTweens, UITweenWay::Inwards); }
float UITweener::Out() { return Play(outTweens, UITweenWay::Outwards); }

float UITweener::Play(const std::vector<UITween>& tweens, UITweenWay way) {
  // Restores all three properties, even those without a tween, and refreshes rectTransform, which
  // the next line dereferences.
  SetDefaults();
  UIRect& rect = rectTransform.Get();
  const UIRestingPose rest = Resting();
  for (const UITween& tween : tweens) PlayUITween(rect, tween, rest, way);
  return GetMaxTweenDuration(tweens);
}

void UITweener::GetDefaults() {
  rectTransform = OwnRect(*this);
  defaultPosition = rectTransform->AnchoredPosition();
  defaultRotation = rectTransform->EulerAngles();
  defaultScale = rectTransform->LocalScale();
}

// Writes the stored resting values onto the rect and leaves the fields unchanged; GetDefaults
// copies the other way.
void UITweener::SetDefaults() {
  rectTransform = OwnRect(*this);
  rectTransform->SetAnchoredPosition(defaultPosition);
  rectTransform->SetEulerAngles(defaultRotation);
  rectTransform->SetLocalScale(defaultScale);
}

void UITweener::PointTweensAtOwnRect() {
  rectTransform = OwnRect(*this);
  // Iterates over pointers so that the tweens in the member lists are changed, not copies of them.
  for (std::vector<UITween>* list : {&inTweens, &outTweens})
    for (UITween& tween : *list) tween.rectTransform = rectTransform;
}

}  // namespace tiedown
