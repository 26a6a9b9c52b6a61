#pragma once

#include <memory>

#include "audio/Sound.h"
#include "core/ManagedBehaviour.h"
#include "core/Message.h"
#include "platform/base/Ref.h"
#include "platform/ui/Picture.h"
#include "platform/ui/UiImage.h"
#include "ui/WindowType.h"

namespace tiedown {

/// The logic of an on/off toggle (the settings switches), configured in the scene: on every
/// change of the toggle's value, from a tap or from code, it plays `sound` and sends
/// `message` with the new value, then a `ToggleWindow` of `windowType` with it (opened when
/// on, closed when off); a part set to `None` is skipped. With `image` set, the image shows
/// `onSprite` or `offSprite` from the first change on (not at creation). Wired once, on
/// creation, to the toggle on the same object; without one it wires nothing.
class ToggleMessage : public ManagedBehaviour {
 public:
  Message message = Message::None;
  WindowType windowType = WindowType::None;
  Sound sound = Sound::None;
  Ref<UiImage> image;
  std::shared_ptr<const Picture> onSprite;
  std::shared_ptr<const Picture> offSprite;

  /// What a change does. The sound plays only while the object is active in the hierarchy.
  void MessageSend(bool value);

  void OnCreate() override;
};

}  // namespace tiedown
