#pragma once

#include <string>
#include <vector>

#include "core/SingletonBehaviour.h"
#include "monetisation/AnalyticsEvent.h"
#include "monetisation/AnalyticsEventNames.h"
#include "platform/analytics/EventParameters.h"

namespace tiedown {

/// The one door for analytics: an event is sent under its configured name to the analytics
/// service and to the app-events SDK, each with its own copy of the payload, and written to
/// the log as one info line. Events are dropped, with a warning, when they have no name, in a
/// development build, and (with `productionCheck` on) from a version that is not a production
/// one. Dropped events are not kept. Not a bus subscriber.
class AnalyticsManager final : public SingletonBehaviour<AnalyticsManager> {
 public:
  std::vector<AnalyticsEventNames> analyticsEventNames;
  /// When on, only production versions send.
  bool productionCheck = false;
  /// Set on creation when the version text starts with "1" (1.4.2 and 12.0 do, 0.9.1 and 2.0
  /// do not); never cleared.
  bool productionVersion = false;

  /// An event without payload; never flushes the analytics buffer.
  void SendEvent(AnalyticsEvent analyticsEvent) { Send(analyticsEvent, nullptr); }
  /// An event with a payload; `LevelStart` and `LevelFinish` also flush the analytics buffer.
  /// The caller's map is copied, never kept.
  void SendEvent(AnalyticsEvent analyticsEvent, const EventParameters& fields) { Send(analyticsEvent, &fields); }

  void OnCreate() override;

  /// The name of the first entry for the event, in array order; empty when there is none.
  std::string GetEventName(AnalyticsEvent analyticsEvent) const;

 private:
  void Send(AnalyticsEvent analyticsEvent, const EventParameters* fields);
  void WriteLogLine(const std::string& eventName, const EventParameters* fields);
};

}  // namespace tiedown
