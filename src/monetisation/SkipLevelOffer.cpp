#include "monetisation/SkipLevelOffer.h"

#include <limits>

#include "core/EventManager.h"
#include "core/IAttemptState.h"
#include "data/DataManager.h"
#include "monetisation/AdManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiButton.h"

namespace tiedown {

void SkipLevelOffer::OnCreate() {
  if (skipButton) skipButton->Clicks().Add(this, [this] { Offer(); });
}

void SkipLevelOffer::HandleEnable() {
  if (!skipButton) return;
  // The window opens a moment after the loss, so the gameplay manager has counted it.
  const Ref<IAttemptState> attempt = CurrentAttemptState();
  skipButton->GetSceneObject().SetActive(attempt && !attempt->Gameplay() && attempt->LossesInARow() >= lossesBeforeOffer);
}

void SkipLevelOffer::Offer() {
  const Ref<SkipLevelOffer> self = RefTo(*this);
  AdManager::Instance()->ShowRewarded(
      placement,
      [self] {
        if (self) self->Skip();
      },
      // Nothing to undo, but a pending failure action is what makes an early close reported
      // as "canceled".
      [] {});
}

void SkipLevelOffer::Skip() {
  const Ref<DataManager> data = DataManager::Instance();
  // The stored level stops at the largest 32-bit value, as a win's does.
  if (data->Level() < std::numeric_limits<int>::max()) data->SetLevel(data->Level() + 1);
  EventManager::Instance()->Event(Message::NextLevel);
  EventManager::Instance()->Event(Message::Home);
}

}  // namespace tiedown
