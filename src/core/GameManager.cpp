/*
 * Joins the bus on creation, so the `Home` it sends on its first frame comes back to its own
 * `Reaction`, which ignores it.
 */
#include "core/GameManager.h"

#include "core/EventManager.h"

namespace tiedown {

void GameManager::OnCreate() {
  SingletonBehaviour::OnCreate();
  SubscribeToBus(*this);
}

void GameManager::OnFirstFrame() {
  SingletonBehaviour::OnFirstFrame();
  // A subscriber that joins after this dispatch has ended misses `Home`.
  EventManager::Instance()->Event(Message::Home);
}

void GameManager::OnDestruction() {
  SingletonBehaviour::OnDestruction();
  UnsubscribeFromBus(*this);
}

void GameManager::Reaction(Message message, const MessageParameters&) {
  if (message == Message::Pause) {
    // Also holds back `ExecuteWithDelay` waits, which count scaled seconds.
    GetScene().GetTime().SetTimeScale(0);
  } else if (message == Message::Unpause) {
    // Exactly 1, not whatever the scale was before the pause.
    GetScene().GetTime().SetTimeScale(1);
  }
}

}  // namespace tiedown
