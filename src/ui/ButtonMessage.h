#pragma once

#include "audio/Sound.h"
#include "core/ManagedBehaviour.h"
#include "core/Message.h"
#include "ui/ButtonReactionType.h"
#include "ui/UIElementToggle.h"
#include "ui/WindowToggle.h"

namespace tiedown {

/// The logic of a button, configured in the scene: on a press it plays `sound` and sends, in
/// this order and each dispatch complete before the next, `message` (no parameters), a
/// `ToggleWindow` for `windowToggle` and a `ToggleUIElement` for `uiElementToggle`; a part
/// set to `None` is skipped. It sits on the object of the control it serves and wires itself
/// once, on creation: to the button's clicks (`OnRelease`), or to a pointer-down entry of the
/// object's pointer-down trigger, added when there is none (`OnClick`).
class ButtonMessage : public ManagedBehaviour {
 public:
  Message message = Message::None;
  WindowToggle windowToggle;
  UIElementToggle uiElementToggle;
  ButtonReactionType reactionType = ButtonReactionType::OnRelease;
  Sound sound = Sound::None;

  /// What a press does; other controls may call it too. The sound plays only while the
  /// object is active in the hierarchy; the messages go out regardless.
  void MessageSend();

  void OnCreate() override;
};

}  // namespace tiedown
