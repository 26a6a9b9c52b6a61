/*
 * Queues the start, activations and app events as typed JSON lines, stamped when reported.
 */
#include "platform/analytics/JsonLinesAppEventsSdk.h"

#include "platform/analytics/internal/EventLine.h"

namespace tiedown {

void JsonLinesAppEventsSdk::Initialise(Completion onInitialised) {
  if (!initialised_) {
    // Set before the callback runs, so the callback already sees an initialised SDK.
    initialised_ = true;
    file_.Append(EventLine{.type = "initialise", .name = {}, .valueToSum = std::nullopt, .parameters = nullptr,
                           .at = clock_.Now()}
                     .ToJson());
  }
  // A repeated call adds no line but still completes; an empty callback is skipped because
  // invoking it would throw.
  if (onInitialised) onInitialised();
}

void JsonLinesAppEventsSdk::ReportActivation() {
  file_.Append(
      EventLine{.type = "activation", .name = {}, .valueToSum = std::nullopt, .parameters = nullptr, .at = clock_.Now()}
          .ToJson());
}

void JsonLinesAppEventsSdk::LogAppEvent(std::string name, std::optional<double> valueToSum,
                                        std::optional<EventParameters> parameters) {
  // No payload means no parameters key, while an empty payload writes an empty object.
  file_.Append(EventLine{.type = "event",
                         .name = name,
                         .valueToSum = valueToSum,
                         .parameters = parameters ? &*parameters : nullptr,
                         .at = clock_.Now()}
                   .ToJson());
}

}  // namespace tiedown
