#pragma once

#include <string>

#include "platform/analytics/EventParameters.h"

namespace tiedown {

/// An analytics service: events go into its buffer, and leave it when it is flushed. Callers
/// rely on nothing it returns; a service that cannot deliver says so in the log and never
/// throws.
class IAnalyticsService {
 public:
  virtual ~IAnalyticsService() = default;
  /// An event with no payload.
  virtual void Report(std::string name) = 0;
  /// An event with its payload; the service keeps its own copy.
  virtual void Report(std::string name, EventParameters parameters) = 0;
  /// Sends everything buffered now.
  virtual void Flush() = 0;
};

}  // namespace tiedown
