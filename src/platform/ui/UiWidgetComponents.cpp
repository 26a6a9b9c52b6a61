/*
 * Binds names to the UI's component types and their fields in a ComponentRegistry, and passes an
 * AssetDatabase on to the picture loader's registration. Each field is given as a member pointer,
 * so access through it reaches the member itself and runs no setter. The two functions work on
 * separate objects and share no state here.
 */
#include "platform/ui/UiWidgetComponents.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/internal/InputBlocker.h"
#include "platform/ui/LogConsole.h"
#include "platform/ui/internal/LogConsoleText.h"
#include "platform/ui/Picture.h"
#include "platform/ui/PointerDownTrigger.h"
#include "platform/ui/internal/SubtreeOpacity.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiToggle.h"

namespace tiedown {

void RegisterUiWidgetComponents(ComponentRegistry& registry) {
  registry.Enum<TextAlignment>("TextAlignment");
  registry.Record<SliceBorders>("SliceBorders")
      .Field("left", &SliceBorders::left)
      .Field("bottom", &SliceBorders::bottom)
      .Field("right", &SliceBorders::right)
      .Field("top", &SliceBorders::top);
  registry.Component<UiCanvas>("UiCanvas")
      .Field("referenceSize", &UiCanvas::referenceSize)
      .Field("sortOrder", &UiCanvas::sortOrder);
  // `color` and `takesPointer` are members of UiGraphic, which has no entry of its own here, so
  // they are named again for the concrete graphic; a field added to UiGraphic needs its own line
  // here too.
  registry.Component<UiImage>("UiImage")
      .Field("color", &UiImage::color)
      .Field("takesPointer", &UiImage::takesPointer)
      .Field("picture", &UiImage::picture)
      .Field("slice", &UiImage::slice)
      .Field("sliceScale", &UiImage::sliceScale)
      .Field("cornerRadius", &UiImage::cornerRadius)
      .Field("preserveAspect", &UiImage::preserveAspect);
  registry.Component<TextLabel>("TextLabel")
      .Field("text", &TextLabel::text_)
      .Field("color", &TextLabel::color)
      .Field("takesPointer", &TextLabel::takesPointer)
      .Field("size", &TextLabel::size)
      .Field("bold", &TextLabel::bold)
      .Field("alignment", &TextLabel::alignment)
      .Field("wrap", &TextLabel::wrap)
      .Field("lineSpacing", &TextLabel::lineSpacing)
      .Field("outlineColor", &TextLabel::outlineColor)
      .Field("outlineWidth", &TextLabel::outlineWidth);
  // Only settings are named: `held_`, `over_` and the click listeners are state of the running
  // button, and HandleDisable clears the first two.
  registry.Component<UiButton>("UiButton")
      .Field("interactable", &UiButton::interactable)
      .Field("backControl", &UiButton::backControl)
      .Field("pressedTint", &UiButton::pressedTint)
      .Field("disabledTint", &UiButton::disabledTint)
      .Field("pressedScale", &UiButton::pressedScale);
  // `isOn_` is private, and the friend declaration in UiToggle is what lets this function name it.
  // A value written through the pointer bypasses SetIsOn: no listener is told, and the graphics
  // follow in HandleCreate.
  registry.Component<UiToggle>("UiToggle")
      .Field("isOn", &UiToggle::isOn_)
      .Field("interactable", &UiToggle::interactable)
      .Field("onGraphic", &UiToggle::onGraphic)
      .Field("offGraphic", &UiToggle::offGraphic);
  registry.Component<PointerDownTrigger>("PointerDownTrigger");
  // No fields, as its presence is enough: while one is enabled on an active object under a canvas,
  // UiSystem::ElementUnder answers with a blocker's object for every point.
  registry.Component<InputBlocker>("InputBlocker");
  // UiSystem clamps the value to 0..1 when it reads it, so 1.5 draws as 1; nested ones multiply,
  // 0.5 under 0.5 giving 0.25.
  registry.Component<SubtreeOpacity>("SubtreeOpacity").Field("opacity", &SubtreeOpacity::opacity);
  registry.Component<LogConsoleText>("LogConsoleText")
      .Field("rows", &LogConsoleText::rows)
      .Field("size", &LogConsoleText::size)
      .Field("debugColor", &LogConsoleText::debugColor)
      .Field("infoColor", &LogConsoleText::infoColor)
      .Field("warningColor", &LogConsoleText::warningColor)
      .Field("errorColor", &LogConsoleText::errorColor);
  registry.Component<LogConsole>("LogConsole")
      .Field("view", &LogConsole::view)
      .Field("text", &LogConsole::text)
      .Field("closeButton", &LogConsole::closeButton)
      .Field("olderButton", &LogConsole::olderButton)
      .Field("newerButton", &LogConsole::newerButton);
}

void RegisterUiAssetLoaders(AssetDatabase& assets) { RegisterPictureLoader(assets); }

}  // namespace tiedown
