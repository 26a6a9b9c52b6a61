/*
 * Flips a two-state value, switching its graphics before the listeners are told, so a listener
 * already finds the new state.
 */
#include "platform/ui/UiToggle.h"

namespace tiedown {

void UiToggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  ShowGraphics();
  changes_.Raise(on);
}

void UiToggle::PointerClicked() {
  if (interactable) SetIsOn(!isOn_);
}

void UiToggle::ShowGraphics() {
  if (auto* on = onGraphic.TryGet()) on->SetActive(isOn_);
  if (auto* off = offGraphic.TryGet()) off->SetActive(!isOn_);
}

}  // namespace tiedown
