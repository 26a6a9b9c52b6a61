#pragma once

#include <vector>

#include "core/ISubscriber.h"

namespace tiedown {

/// The message bus as seen by its users.
class ISender {
 public:
  virtual ~ISender() = default;
  virtual const std::vector<Ref<ISubscriber>>& Subscribers() const = 0;
  virtual void AddSubscriber(const Ref<ISubscriber>& subscriber) = 0;
  virtual void RemoveSubscriber(const Ref<ISubscriber>& subscriber) = 0;
  virtual void Event(Message message, const MessageParameters& parameters) = 0;
};

}  // namespace tiedown
