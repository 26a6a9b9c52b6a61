#include "monetisation/ButtonRewardedAdCheck.h"

#include "monetisation/AdManager.h"
#include "platform/ui/UiButton.h"

namespace tiedown {

void ButtonRewardedAdCheck::OnCreate() {
  button = GetComponent<UiButton>();
  ApplyState();
}

void ButtonRewardedAdCheck::HandleFrame() {
  const Ref<AdManager> ads = AdManager::Instance();
  const bool ready = ads && ads->IsRewardedAdReady();
  if (ready == active_) return;
  active_ = ready;
  ApplyState();
}

void ButtonRewardedAdCheck::ApplyState() {
  // An empty entry is a missing reference, as anywhere in the scene: it ends this step.
  for (const Ref<SceneObject>& object : activeIfAvailable) object->SetActive(active_);
  for (const Ref<SceneObject>& object : activeIfUnavailable) object->SetActive(!active_);
  if (button) button->interactable = active_;
}

}  // namespace tiedown
