/*
 * Forwards each toggle change to the sound, the bus and the optional image through callbacks added
 * at creation.
 */
#include "ui/ToggleMessage.h"

#include "audio/AudioManager.h"
#include "core/EventManager.h"
#include "platform/ui/UiToggle.h"

namespace tiedown {

void ToggleMessage::OnCreate() {
  ManagedBehaviour::OnCreate();
  Ref<UiToggle> toggle = GetComponent<UiToggle>();
  if (!toggle) return;
  toggle->Changes().Add(this, [this](bool value) { MessageSend(value); });
  // Whether there is an image is decided once, here, so one assigned later to an empty field is
  // not updated; the sprites are read at each change.
  if (image) toggle->Changes().Add(this, [this](bool value) { image->picture = value ? onSprite : offSprite; });
}

void ToggleMessage::MessageSend(bool value) {
  if (sound != Sound::None && GetSceneObject().IsActiveInTree()) AudioManager::Instance()->Play(sound, 0);
  EventManager& bus = EventManager::Instance().Get();
  if (message != Message::None) bus.Event(message, {value});
  if (windowType != WindowType::None) bus.Event(Message::ToggleWindow, {EnumValue(windowType), value});
}

}  // namespace tiedown
