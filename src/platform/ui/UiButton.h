#pragma once

#include "platform/app/IPointerReceiver.h"
#include "platform/base/ListenerList.h"
#include "platform/math/Color.h"
#include "platform/scene/Behaviour.h"

namespace tiedown {

/// A pressable control. It clicks when the pointer, having gone down on it, is released over
/// it again; a release elsewhere clicks nothing. While pressed and under the pointer its whole
/// subtree is drawn at `pressedScale` about its centre and tinted by `pressedTint`; while not
/// `interactable` it is tinted by `disabledTint`, still takes the pointer (nothing behind it
/// is pressed through it) and never clicks.
///
/// `backControl` marks the control the back key (Escape, a phone's back button) presses:
/// the first active one in hierarchy order.
class UiButton final : public Behaviour, public IPointerReceiver {
 public:
  bool interactable = true;
  bool backControl = false;
  Color pressedTint{0.82f, 0.82f, 0.82f, 1};
  Color disabledTint{1, 1, 1, 0.5f};
  float pressedScale = 0.94f;

  /// Told on every click, in the order added.
  ListenerList<>& Clicks() { return clicks_; }
  /// Clicks as a release over it would, when interactable (the back key uses it).
  void Press();
  /// Held down by the pointer and under it now: drawn pressed.
  bool ShowsPressed() const { return held_ && over_ && interactable; }

  void PointerPressed() override;
  void PointerReleased() override { held_ = false; }
  void PointerEntered() override { over_ = true; }
  void PointerLeft() override { over_ = false; }
  void PointerClicked() override;
  void HandleDisable() override { held_ = over_ = false; }

 private:
  ListenerList<> clicks_;
  bool held_ = false;
  bool over_ = false;
};

}  // namespace tiedown
