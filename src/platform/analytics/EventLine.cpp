/*
 * Turns one analytics event into a line of JSON stamped with UTC time. Empty or null members are
 * left out, and the ordered JSON type keeps the keys in the order they are added here.
 */
#include "platform/analytics/internal/EventLine.h"

#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

namespace tiedown {

std::string UtcTimestamp(Clock::TimePoint at) {
  using namespace std::chrono;
  const auto sinceEpoch = at.time_since_epoch();
  // Flooring instead of truncating keeps the millisecond part within 0 to 999 even before the
  // epoch: -0.25 s becomes second -1 plus 750 ms.
  const auto wholeSeconds = floor<seconds>(sinceEpoch);
  const auto millis = duration_cast<milliseconds>(sinceEpoch - wholeSeconds).count();
  const std::time_t t = static_cast<std::time_t>(wholeSeconds.count());
  std::tm utc{};
  gmtime_r(&t, &utc);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return buffer;
}

std::string EventLine::ToJson() const {
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  if (!type.empty()) line["type"] = type;
  if (!name.empty()) line["event"] = name;
  if (valueToSum) line["valueToSum"] = *valueToSum;
  if (parameters) {
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    for (const auto& entry : parameters->Entries()) {
      // A plain reference: clang 14 (the fuzz build) cannot capture a structured binding.
      const auto& key = entry.first;
      std::visit([&fields, &key](const auto& v) { fields[key] = v; }, entry.second);
    }
    line["parameters"] = std::move(fields);
  }
  line["time"] = UtcTimestamp(at);
  // An indent of -1 keeps everything on one line, and the replace handler substitutes U+FFFD for
  // invalid UTF-8 where the default would throw.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace tiedown
