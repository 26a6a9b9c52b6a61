/*
 * Stamps each event with the clock's current time and queues its JSON text in the file object
 * until a flush.
 */
#include "platform/analytics/JsonLinesAnalyticsService.h"

#include "platform/analytics/internal/EventLine.h"

namespace tiedown {

void JsonLinesAnalyticsService::Report(std::string name) {
  file_.Append(EventLine{.type = {}, .name = name, .valueToSum = std::nullopt, .parameters = nullptr, .at = clock_.Now()}.ToJson());
}

void JsonLinesAnalyticsService::Report(std::string name, EventParameters parameters) {
  // The line only borrows the parameters; ToJson copies them into text before they go away.
  file_.Append(
      EventLine{.type = {}, .name = name, .valueToSum = std::nullopt, .parameters = &parameters, .at = clock_.Now()}.ToJson());
}

}  // namespace tiedown
