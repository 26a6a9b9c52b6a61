#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/analytics/EventValue.h"

namespace tiedown {

/// The payload of an analytics event: text keys to values, kept in the order the keys were
/// first set, which is the order every service and the log see them in. Setting a key again
/// replaces its value in place.
class EventParameters {
 public:
  using Entry = std::pair<std::string, EventValue>;

  EventParameters() = default;
  EventParameters(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) Set(e.first, e.second);
  }

  EventParameters& Set(std::string_view key, EventValue value);

  /// The value under `key`, or null.
  const EventValue* Find(std::string_view key) const;
  const std::vector<Entry>& Entries() const { return entries_; }
  bool Empty() const { return entries_.empty(); }
  std::size_t Size() const { return entries_.size(); }

  bool operator==(const EventParameters&) const = default;

 private:
  std::vector<Entry> entries_;
};

}  // namespace tiedown
