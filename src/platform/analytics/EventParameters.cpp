/*
 * Keeps an event's payload in a vector searched linearly, so keys stay unique and in first-set
 * order.
 */
#include "platform/analytics/EventParameters.h"

namespace tiedown {

std::string TextOf(const EventValue& value) {
  if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  return std::get<std::string>(value);
}

EventParameters& EventParameters::Set(std::string_view key, EventValue value) {
  for (Entry& e : entries_)
    if (e.first == key) {
      e.second = std::move(value);
      return *this;
    }
  entries_.emplace_back(std::string(key), std::move(value));
  return *this;
}

// The result points into the vector, so a later Set that adds a key can invalidate it.
const EventValue* EventParameters::Find(std::string_view key) const {
  for (const Entry& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

}  // namespace tiedown
