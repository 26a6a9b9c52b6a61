#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/analytics/EventParameters.h"

namespace tiedown {

/// The social app-events SDK: it must be initialised before it counts app activations, and it
/// buffers app events until flushed. Callbacks arrive on the main thread; nothing is thrown.
class IAppEventsSdk {
 public:
  using Completion = std::function<void()>;

  virtual ~IAppEventsSdk() = default;
  virtual bool IsInitialised() const = 0;
  /// Starts the SDK; `onInitialised` is called once it is ready (possibly before this returns).
  virtual void Initialise(Completion onInitialised) = 0;
  /// Counts one activation of the app (a launch or a return to the foreground).
  virtual void ReportActivation() = 0;
  /// An app event with an optional amount to add up and an optional payload of its own.
  virtual void LogAppEvent(std::string name, std::optional<double> valueToSum,
                           std::optional<EventParameters> parameters) = 0;
  /// Sends everything buffered now.
  virtual void Flush() = 0;
};

}  // namespace tiedown
