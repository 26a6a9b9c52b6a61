#include "core/EventManager.h"

#include <algorithm>

namespace tiedown {

void EventManager::AddSubscriber(const Ref<ISubscriber>& subscriber) {
  if (!subscriber) return;
  auto same = [&](const Ref<ISubscriber>& s) { return s == subscriber; };
  if (std::any_of(subscribers_.begin(), subscribers_.end(), same)) return;
  subscribers_.push_back(subscriber);
}

void EventManager::RemoveSubscriber(const Ref<ISubscriber>& subscriber) {
  auto it = std::find(subscribers_.begin(), subscribers_.end(), subscriber);
  if (it != subscribers_.end()) subscribers_.erase(it);
}

void EventManager::Event(Message message, const MessageParameters& parameters) {
  // The length is read afresh each step: late subscribers are reached, removals shift.
  for (std::size_t i = 0; i < subscribers_.size(); ++i) {
    ISubscriber* subscriber = subscribers_[i].TryGet();
    if (!subscriber) [[unlikely]] {
      DropDeadSubscriber(i--);
      continue;
    }
    subscriber->Reaction(message, parameters);
  }
}

void EventManager::DropDeadSubscriber(std::size_t index) {
  // Only a subscriber whose destruction step failed before it unregistered gets here; one
  // such entry must not silence every later dispatch.
  subscribers_.erase(subscribers_.begin() + static_cast<std::ptrdiff_t>(index));
  GetScene().GetLog().Warning("EventManager: dropped a subscriber that was destroyed without unregistering");
}

}  // namespace tiedown
