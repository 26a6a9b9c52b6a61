/*
 * Subscribes MessageSend at creation to the one pointer source that reactionType selects, then
 * turns each firing into an optional sound and up to three bus events.
 */
#include "ui/ButtonMessage.h"

#include "audio/AudioManager.h"
#include "core/EventManager.h"
#include "platform/ui/PointerDownTrigger.h"
#include "platform/ui/UiButton.h"

namespace tiedown {

void ButtonMessage::OnCreate() {
  switch (reactionType) {
    case ButtonReactionType::OnRelease:
      // A button message without a button stays silent: nothing to wire.
      if (Ref<UiButton> button = GetComponent<UiButton>()) button->Clicks().Add(this, [this] { MessageSend(); });
      break;
    case ButtonReactionType::OnClick: {
      Ref<PointerDownTrigger> trigger = GetComponent<PointerDownTrigger>();
      // An object that already has a trigger gets one more entry on it, not a second trigger
      // component.
      PointerDownTrigger& onDown = trigger ? *trigger : GetSceneObject().AddComponent<PointerDownTrigger>();
      onDown.AddEntry().callbacks.Add(this, [this] { MessageSend(); });
      break;
    }
  }
}

void ButtonMessage::MessageSend() {
  if (sound != Sound::None && GetSceneObject().IsActiveInTree()) AudioManager::Instance()->Play(sound, 0);
  EventManager& bus = EventManager::Instance().Get();
  if (message != Message::None) bus.Event(message);
  // The window type travels as its enum number, followed by the wanted state; listeners must read
  // the parameters in that order, as for the UI element below.
  if (windowToggle.windowType != WindowType::None)
    bus.Event(Message::ToggleWindow, {EnumValue(windowToggle.windowType), windowToggle.state});
  if (uiElementToggle.uiElementType != UIElementType::None)
    bus.Event(Message::ToggleUIElement, {EnumValue(uiElementToggle.uiElementType), uiElementToggle.state});
}

}  // namespace tiedown
