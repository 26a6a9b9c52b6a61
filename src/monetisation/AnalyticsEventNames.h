#pragma once

#include <string>

#include "monetisation/AnalyticsEvent.h"

namespace tiedown {

/// The name one event goes out under, to both services. Authored in the scene.
struct AnalyticsEventNames {
  AnalyticsEvent analyticsEvent = AnalyticsEvent::None;
  std::string analyticsEventName;
};

}  // namespace tiedown
