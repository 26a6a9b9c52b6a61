#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/analytics/EventParameters.h"
#include "platform/app/Clock.h"

namespace tiedown {

/// One line of an event file: a JSON object with, in this order, "type" (when not empty),
/// "event" (when not empty), "valueToSum" (when given), "parameters" (when given, an object
/// with the keys in the payload's order) and "time" (UTC, ISO 8601 with milliseconds). Text
/// that is not valid UTF-8 is written with replacement characters rather than refused.
struct EventLine {
  std::string_view type;
  std::string_view name;
  std::optional<double> valueToSum;
  const EventParameters* parameters = nullptr;
  Clock::TimePoint at;

  std::string ToJson() const;
};

/// "2026-12-24T04:40:11.123Z".
std::string UtcTimestamp(Clock::TimePoint at);

}  // namespace tiedown
