/*
 * Keeps one flag for input being active, raised on creation and raised again by the bus messages
 * that start or restart an attempt.
 */
#include "gameplay/InputManager.h"

#include "core/EventManager.h"

namespace tiedown {

void InputManager::OnCreate() {
  SingletonBehaviour::OnCreate();
  SubscribeToBus(*this);
  active = true;
}

void InputManager::OnDestruction() {
  SingletonBehaviour::OnDestruction();
  UnsubscribeFromBus(*this);
}

void InputManager::Reaction(Message message, const MessageParameters&) {
  if (message == Message::GameStart || message == Message::GameRestart) active = true;
}

}  // namespace tiedown
