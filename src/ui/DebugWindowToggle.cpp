/*
 * Subscribes at creation and unsubscribes at destruction under the same owner key; manager and
 * value are read at click time, so later changes to them take effect.
 */
#include "ui/DebugWindowToggle.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/UiButton.h"
#include "ui/DebugManager.h"

namespace tiedown {

void DebugWindowToggle::HandleCreate() {
  if (Ref<UiButton> button = GetComponent<UiButton>()) button->Clicks().Add(this, [this] { manager->ToggleDebugWindow(value); });
}

void DebugWindowToggle::HandleDestroy() {
  if (Ref<UiButton> button = GetComponent<UiButton>()) button->Clicks().Remove(this);
}

}  // namespace tiedown
