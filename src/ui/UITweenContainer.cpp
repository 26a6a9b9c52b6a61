/*
 * Plays one list of inward tweens on the component's own rect, after putting each animated
 * property back to its stored resting value. GetDefaults captures those values from the rect, and
 * the SetDefault methods write them back; each looks the rect up again, so they do not depend on
 * OnCreate having run.
 */
#include "ui/UITweenContainer.h"

#include "ui/UITweener.h"

namespace tiedown {

void UITweenContainer::OnCreate() {
  ManagedBehaviour::OnCreate();
  rectTransform = OwnRect(*this);
}

void UITweenContainer::Fire() {
  const UIRestingPose rest{defaultPosition, defaultRotation, defaultScale};
  for (const UITween& tween : tweens) {
    // The restore comes first because PlayUITween then moves the same property to its away value;
    // in the other order the restore would overwrite that start. An unknown type skips both steps.
    switch (tween.tweenType) {
      case UITweenType::Scale: SetDefaultScale(); break;
      case UITweenType::Rotation: SetDefaultRotation(); break;
      case UITweenType::Position: SetDefaultPosition(); break;
      default: continue;
    }
    PlayUITween(rectTransform.Get(), tween, rest, UITweenWay::Inwards);
  }
}

// Overwrites the stored values, so the panel must be standing at rest when this is called.
void UITweenContainer::GetDefaults() {
  rectTransform = OwnRect(*this);
  defaultPosition = rectTransform->AnchoredPosition();
  defaultRotation = rectTransform->EulerAngles();
  defaultScale = rectTransform->LocalScale();
}

void UITweenContainer::SetDefaults() {
  SetDefaultPosition();
  SetDefaultRotation();
  SetDefaultScale();
}

void UITweenContainer::SetDefaultPosition() {
  rectTransform = OwnRect(*this);
  rectTransform->SetAnchoredPosition(defaultPosition);
}

void UITweenContainer::SetDefaultRotation() {
  rectTransform = OwnRect(*this);
  rectTransform->SetEulerAngles(defaultRotation);
}

void UITweenContainer::SetDefaultScale() {
  rectTransform = OwnRect(*this);
  rectTransform->SetLocalScale(defaultScale);
}

void UITweenContainer::PointTweensAtOwnRect() {
  rectTransform = OwnRect(*this);
  for (UITween& tween : tweens) tween.rectTransform = rectTransform;
}

}  // namespace tiedown
