#include "platform/ui/UiButton.h"

namespace tiedown {

void UiButton::Press() {
  if (interactable) clicks_.Raise();
}

void UiButton::PointerPressed() {
  held_ = true;
  // The pointer went down here, so it is over the button even when no enter came first (a
  // press in the frame the pointer arrived).
  over_ = true;
}

void UiButton::PointerClicked() { Press(); }

}  // namespace tiedown
