#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/analytics/IAppEventsSdk.h"
#include "platform/analytics/JsonLinesFile.h"

namespace tiedown {

class Clock;
class Log;

/// The game's own app-events SDK: initialisation, activations and app events become lines of
/// `app-events.jsonl` in the data folder ({"type": "initialise" | "activation" | "event", ...,
/// "time"}), held in memory until flushed. It has nothing to wait for, so an initialisation
/// completes before `Initialise` returns. The clock and the log must outlive it.
class JsonLinesAppEventsSdk final : public IAppEventsSdk {
 public:
  static constexpr const char* kFileName = "app-events.jsonl";

  JsonLinesAppEventsSdk(const std::filesystem::path& dataDirectory, const Clock& clock, Log& log)
      : clock_(clock), file_(dataDirectory / kFileName, log) {}

  bool IsInitialised() const override { return initialised_; }
  void Initialise(Completion onInitialised) override;
  void ReportActivation() override;
  void LogAppEvent(std::string name, std::optional<double> valueToSum,
                   std::optional<EventParameters> parameters) override;
  void Flush() override { file_.Flush(); }

  const JsonLinesFile& File() const { return file_; }

 private:
  const Clock& clock_;
  JsonLinesFile file_;
  bool initialised_ = false;
};

}  // namespace tiedown
