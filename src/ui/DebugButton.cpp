/*
 * Counts clicks from the first frame until destruction and activates the debug manager's container
 * when the target is reached.
 */
#include "ui/DebugButton.h"

#include "platform/scene/Scene.h"
#include "platform/ui/UiButton.h"
#include "ui/DebugManager.h"

namespace tiedown {

void DebugButton::HandleFirstFrame() {
  if (Ref<UiButton> button = GetComponent<UiButton>()) {
    button->Clicks().Add(this, [this] { Count(); });
    listening_ = true;
  }
}

void DebugButton::HandleDestroy() {
  if (!listening_) return;
  if (Ref<UiButton> button = GetComponent<UiButton>()) button->Clicks().Remove(this);
}

void DebugButton::Count() {
  ++pressCount_;
  // With a target of 5, clicks one to four stop here; a target of 1 or less passes on every click.
  if (pressCount_ < pressTarget) return;
  pressCount_ = 0;
  if (Ref<DebugManager> manager = GetScene().FindComponent<DebugManager>(SubtreeSearch::ActiveOnly))
    manager->container->SetActive(true);
}

}  // namespace tiedown
