#include "ui/UiComponents.h"

#include "platform/assets/ComponentRegistry.h"
#include "ui/UIElementType.h"
#include "ui/UITween.h"
#include "ui/UITweenContainer.h"
#include "ui/UITweenType.h"
#include "ui/UITweener.h"
#include "ui/WindowType.h"

namespace tiedown {

void RegisterUiComponents(ComponentRegistry& registry) {
  registry.Enum<WindowType>("WindowType");
  registry.Enum<UIElementType>("UIElementType");
  registry.Enum<UITweenType>("UITweenType");

  // The rect a tween reads at authoring time is always its component's own, so files leave it out.
  registry.Record<UITween>("UITween")
      .Field("tweenType", &UITween::tweenType)
      .Field("tweenPosition", &UITween::tweenPosition)
      .Field("tweenRotation", &UITween::tweenRotation)
      .Field("tweenScale", &UITween::tweenScale)
      .Field("duration", &UITween::duration)
      .Field("delay", &UITween::delay)
      .Field("curve", &UITween::curve);
  // The rects are found on creation.
  registry.Component<UITweener>("UITweener")
      .Field("inTweens", &UITweener::inTweens)
      .Field("outTweens", &UITweener::outTweens)
      .Field("defaultPosition", &UITweener::defaultPosition)
      .Field("defaultRotation", &UITweener::defaultRotation)
      .Field("defaultScale", &UITweener::defaultScale);
  registry.Component<UITweenContainer>("UITweenContainer")
      .Field("tweens", &UITweenContainer::tweens)
      .Field("defaultPosition", &UITweenContainer::defaultPosition)
      .Field("defaultRotation", &UITweenContainer::defaultRotation)
      .Field("defaultScale", &UITweenContainer::defaultScale);
}

}  // namespace tiedown
