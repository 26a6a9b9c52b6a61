#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/analytics/IAppEventsSdk.h"

namespace tiedown {

/// The app-events SDK of tests and bare scenes: remembers every request, in order. An
/// initialisation stays pending until the test completes it (or at once with
/// `completeAtOnce`), so a test decides when the SDK becomes ready.
class RecordingAppEventsSdk final : public IAppEventsSdk {
 public:
  struct Call {
    enum class Kind { Initialise, Activation, AppEvent, Flush };
    Kind kind;
    std::string name;  // app events only
    std::optional<double> valueToSum;
    std::optional<EventParameters> parameters;
    bool operator==(const Call&) const = default;
  };

  bool completeAtOnce = false;

  bool IsInitialised() const override { return initialised_; }
  void Initialise(Completion onInitialised) override;
  void ReportActivation() override { calls_.push_back({Call::Kind::Activation, {}, std::nullopt, std::nullopt}); }
  void LogAppEvent(std::string name, std::optional<double> valueToSum,
                   std::optional<EventParameters> parameters) override {
    calls_.push_back({Call::Kind::AppEvent, std::move(name), valueToSum, std::move(parameters)});
  }
  void Flush() override { calls_.push_back({Call::Kind::Flush, {}, std::nullopt, std::nullopt}); }

  /// Marks the SDK ready and calls every pending completion, oldest first.
  void CompleteInitialisation();
  std::size_t PendingCompletions() const { return pending_.size(); }
  const std::vector<Call>& Calls() const { return calls_; }
  /// How many calls of one kind were made.
  int Count(Call::Kind kind) const;
  void Clear() { calls_.clear(); }

 private:
  bool initialised_ = false;
  std::vector<Completion> pending_;
  std::vector<Call> calls_;
};

}  // namespace tiedown
