#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/analytics/IAnalyticsService.h"

namespace tiedown {

/// The analytics service of tests and bare scenes: remembers every request, in order, exactly
/// as it was made, and sends nothing.
class RecordingAnalyticsService final : public IAnalyticsService {
 public:
  struct Call {
    enum class Kind { Report, Flush };
    Kind kind;
    std::string name;                             // empty for a flush
    std::optional<EventParameters> parameters;  // none for a report without payload
    bool operator==(const Call&) const = default;
  };

  void Report(std::string name) override { calls_.push_back({Call::Kind::Report, std::move(name), std::nullopt}); }
  void Report(std::string name, EventParameters parameters) override {
    calls_.push_back({Call::Kind::Report, std::move(name), std::move(parameters)});
  }
  void Flush() override { calls_.push_back({Call::Kind::Flush, {}, std::nullopt}); }

  const std::vector<Call>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }

 private:
  std::vector<Call> calls_;
};

}  // namespace tiedown
