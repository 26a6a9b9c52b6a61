/*
 * Keeps a journal of the bus for tests: it is subscribed from its creation to its destruction, and
 * each delivery appends the message, without its parameters, so that tests can check order and
 * counts.
 */
#pragma once

#include <algorithm>
#include <vector>

#include "core/EventManager.h"
#include "core/ISubscriber.h"
#include "core/ManagedBehaviour.h"

namespace tiedown::test {

/// Every message the bus delivers to it, in order.
class MessageRecorder final : public ManagedBehaviour, public ISubscriber {
 public:
  std::vector<Message> heard;
  void OnCreate() override { SubscribeToBus(*this); }
  void OnDestruction() override { UnsubscribeFromBus(*this); }
  void Reaction(Message message, const MessageParameters&) override { heard.push_back(message); }
  int Count(Message m) const { return static_cast<int>(std::count(heard.begin(), heard.end(), m)); }
};

}  // namespace tiedown::test
