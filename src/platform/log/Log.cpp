#include "platform/log/Log.h"

#include <algorithm>
#include <string>

#include "platform/log/LogText.h"

namespace tiedown {

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::AddSink(ILogSink& sink) {
  if (std::find(sinks_.begin(), sinks_.end(), &sink) == sinks_.end()) sinks_.push_back(&sink);
}

void Log::RemoveSink(ILogSink& sink) { std::erase(sinks_, &sink); }

void Log::Write(LogLevel level, std::string_view text) {
  // The common case, a text with nothing to escape, costs one scan and no copy.
  if (!NeedsLogEscape(text)) {
    for (ILogSink* sink : sinks_) sink->Write(level, text);
    return;
  }
  const std::string safe = EscapeForLog(text);
  for (ILogSink* sink : sinks_) sink->Write(level, safe);
}

}  // namespace tiedown
