#pragma once

#include <filesystem>
#include <string>

#include "platform/analytics/IAnalyticsService.h"
#include "platform/analytics/JsonLinesFile.h"

namespace tiedown {

class Clock;
class Log;

/// The game's own analytics service: each event becomes one line of `analytics.jsonl` in the
/// data folder, {"event", "parameters" (when given, in the caller's order), "time"}, held in
/// memory until flushed. The clock and the log must outlive it.
class JsonLinesAnalyticsService final : public IAnalyticsService {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  JsonLinesAnalyticsService(const std::filesystem::path& dataDirectory, const Clock& clock, Log& log)
      : clock_(clock), file_(dataDirectory / kFileName, log) {}

  void Report(std::string name) override;
  void Report(std::string name, EventParameters parameters) override;
  void Flush() override { file_.Flush(); }

  const JsonLinesFile& File() const { return file_; }

 private:
  const Clock& clock_;
  JsonLinesFile file_;
};

}  // namespace tiedown
