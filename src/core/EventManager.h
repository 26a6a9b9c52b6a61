#pragma once

#include <vector>

#include "core/ISender.h"
#include "core/SingletonBehaviour.h"

namespace tiedown {

/// The message bus. `Event` calls every subscriber's `Reaction` at once, in registration
/// order, by an index walk over the live list: a subscriber added during a dispatch receives
/// the message being dispatched; a removal shifts later entries up; a reaction may dispatch
/// again, and that inner dispatch completes first. The bus does not catch: a failing reaction
/// ends the dispatch and every dispatch it is nested in. A dispatch allocates nothing.
/// A subscriber destroyed without unregistering is dropped when a dispatch meets it, with one
/// warning, and the dispatch goes on to the next.
class EventManager final : public SingletonBehaviour<EventManager>, public ISender {
 public:
  const std::vector<Ref<ISubscriber>>& Subscribers() const override { return subscribers_; }
  /// Ignored for an empty handle or a subscriber already in the list.
  void AddSubscriber(const Ref<ISubscriber>& subscriber) override;
  /// Ignored for a subscriber not in the list.
  void RemoveSubscriber(const Ref<ISubscriber>& subscriber) override;
  void Event(Message message, const MessageParameters& parameters) override;
  void Event(Message message) { Event(message, MessageParameters::Empty()); }

 private:
  [[gnu::cold, gnu::noinline]] void DropDeadSubscriber(std::size_t index);

  std::vector<Ref<ISubscriber>> subscribers_;
};

/// Registers a component that implements ISubscriber with the bus (creation steps).
template <class T>
void SubscribeToBus(T& subscriber) {
  EventManager::Instance()->AddSubscriber(RefTo<ISubscriber>(subscriber));
}
/// Removes it again (destruction steps).
template <class T>
void UnsubscribeFromBus(T& subscriber) {
  EventManager::Instance()->RemoveSubscriber(RefTo<ISubscriber>(subscriber));
}

}  // namespace tiedown
