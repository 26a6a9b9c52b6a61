/*
 * Describes the interface's enumerations, records and components to the registry, pairing each
 * field name with the member it fills. Fields that are found or maintained at run time are left
 * out. Two components, UIManager and DebugManager, also attach a check that tests the references
 * they use without a guard. Each check stops at its first failed requirement.
 */
#include "ui/UiComponents.h"

#include <utility>

#include "core/LoadChecks.h"
#include "platform/assets/ComponentRegistry.h"
#include "ui/ButtonMessage.h"
#include "ui/ButtonReactionType.h"
#include "ui/DebugButton.h"
#include "ui/DebugManager.h"
#include "ui/DebugWindowToggle.h"
#include "ui/ScreenshotMaker_v2.h"
#include "ui/ToggleMessage.h"
#include "ui/UIElement.h"
#include "ui/UIElementToggle.h"
#include "ui/UIElementType.h"
#include "ui/UIManager.h"
#include "ui/UITween.h"
#include "ui/UITweenContainer.h"
#include "ui/UITweenType.h"
#include "ui/UITweener.h"
#include "ui/Window.h"
#include "ui/WindowToggle.h"
#include "ui/WindowType.h"

namespace tiedown {
namespace {

// The blocker is moved and switched on creation and around every window's animation, and each
// label and toggle of the lists is written without a test.
void CheckUIManager(const UIManager& manager, LoadContext& context) {
  // Tested first because UIManager::OnCreate dereferences the blocker unconditionally. The level
  // label and the game-over text are not required here, since the manager tests both before use.
  if (!RequireGiven(static_cast<bool>(manager.uiBlock), "uiBlock", kReference, context)) return;
  // Looks at the entries of the list, because UpdateCounters writes through each handle directly.
  if (!RequireEntries(manager.coinCounters, "coinCounters", kReference, context)) return;
  // These labels are written during creation, so an empty entry would already matter before the
  // first frame.
  if (!RequireEntries(manager.versionTexts, "versionTexts", kReference, context)) return;
  // Pairs each list with its field name, so the one loop can name the list whose entry is missing.
  // The pairs hold pointers, which avoids copying the lists.
  for (const auto& [field, toggles] : {std::pair{"togglesMusic", &manager.togglesMusic},
                                       std::pair{"togglesSound", &manager.togglesSound},
                                       std::pair{"togglesVibration", &manager.togglesVibration}})
    if (!RequireEntries(*toggles, field, kReference, context)) return;
}

// The panel is hidden on creation and shown by the buttons that open it.
void CheckDebugManager(const DebugManager& manager, LoadContext& context) {
  if (!RequireGiven(static_cast<bool>(manager.container), "container", kReference, context)) return;
  // Last requirement, so its result has nothing left to stop.
  RequireEntries(manager.versionTexts, "versionTexts", kReference, context);
}

}  // namespace

// The enumerations come first, and each record is registered ahead of the components that follow
// it: UITween before UITweener and UITweenContainer, the two toggle records before ButtonMessage.
// Keep that order when adding types.
void RegisterUiComponents(ComponentRegistry& registry) {
  // Enumerations are described through their EnumTable, the same table from which UIManager takes
  // names for its log entries, so a new member needs a row there to be named in both places.
  registry.Enum<WindowType>("WindowType");
  registry.Enum<UIElementType>("UIElementType");
  // A tween whose stored type is not one of the table's members plays nothing: PlayUITween has no
  // case for it, and UITweenContainer::Fire skips it.
  registry.Enum<UITweenType>("UITweenType");
  registry.Enum<ButtonReactionType>("ButtonReactionType");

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
  // The rect is left out here too: OnCreate and the restoring methods look it up from the
  // component's own object.
  registry.Component<UITweenContainer>("UITweenContainer")
      .Field("tweens", &UITweenContainer::tweens)
      .Field("defaultPosition", &UITweenContainer::defaultPosition)
      .Field("defaultRotation", &UITweenContainer::defaultRotation)
      .Field("defaultScale", &UITweenContainer::defaultScale);

  // The type is the key by which UIManager::GetWindow finds a window. If two windows share one,
  // the first in hierarchy order is the one opened.
  registry.Component<Window>("Window").Field("windowType", &Window::windowType);
  // An element that leaves its type out stays None, so the messages for the ride button do not
  // find it and an error is logged.
  registry.Component<UIElement>("UIElement").Field("uiElementType", &UIElement::uiElementType);
  // The window and element lists, the animating windows and their count are found or kept
  // at run time, not authored.
  registry.Component<UIManager>("UIManager")
      .Field("defaultWindow", &UIManager::defaultWindow)
      .Field("coinCounters", &UIManager::coinCounters)
      .Field("levelCounter", &UIManager::levelCounter)
      .Field("uiBlock", &UIManager::uiBlock)
      .Field("versionTexts", &UIManager::versionTexts)
      .Field("nextLevelButton", &UIManager::nextLevelButton)
      .Field("togglesMusic", &UIManager::togglesMusic)
      .Field("togglesSound", &UIManager::togglesSound)
      .Field("togglesVibration", &UIManager::togglesVibration)
      .Field("gameOverWindowDelay", &UIManager::gameOverWindowDelay)
      .Field("victoryWindowDelay", &UIManager::victoryWindowDelay)
      .Field("gameOverText", &UIManager::gameOverText)
      .Check(CheckUIManager);

  // Fields left out keep the defaults of the struct, as with UIElementToggle below, where they are
  // None and false: an element toggle that names no type.
  registry.Record<WindowToggle>("WindowToggle")
      .Field("windowType", &WindowToggle::windowType)
      .Field("state", &WindowToggle::state);
  registry.Record<UIElementToggle>("UIElementToggle")
      .Field("uiElementType", &UIElementToggle::uiElementType)
      .Field("state", &UIElementToggle::state);
  registry.Component<ButtonMessage>("ButtonMessage")
      .Field("message", &ButtonMessage::message)
      .Field("windowToggle", &ButtonMessage::windowToggle)
      .Field("uiElementToggle", &ButtonMessage::uiElementToggle)
      .Field("reactionType", &ButtonMessage::reactionType)
      .Field("sound", &ButtonMessage::sound);
  registry.Component<ToggleMessage>("ToggleMessage")
      .Field("message", &ToggleMessage::message)
      .Field("windowType", &ToggleMessage::windowType)
      .Field("sound", &ToggleMessage::sound)
      .Field("image", &ToggleMessage::image)
      .Field("onSprite", &ToggleMessage::onSprite)
      .Field("offSprite", &ToggleMessage::offSprite);

  // The developer tools: the hidden panel, the button that opens it, screenshots.
  registry.Component<DebugManager>("DebugManager")
      .Field("showMediationDebuggerButton", &DebugManager::showMediationDebuggerButton)
      .Field("showConsoleButton", &DebugManager::showConsoleButton)
      .Field("container", &DebugManager::container)
      .Field("versionTexts", &DebugManager::versionTexts)
      .Field("frameText", &DebugManager::frameText)
      .Check(CheckDebugManager);
  // Has no check of its own, unlike DebugManager above; the same holds for the button and
  // screenshot components that follow.
  registry.Component<DebugWindowToggle>("DebugWindowToggle")
      .Field("manager", &DebugWindowToggle::manager)
      .Field("value", &DebugWindowToggle::value);
  registry.Component<DebugButton>("DebugButton").Field("pressTarget", &DebugButton::pressTarget);
  registry.Component<ScreenshotMaker_v2>("ScreenshotMaker_v2")
      .Field("makeScreenshot", &ScreenshotMaker_v2::makeScreenshot)
      .Field("scaleFactor", &ScreenshotMaker_v2::scaleFactor)
      .Field("key", &ScreenshotMaker_v2::key);
}

}  // namespace tiedown
