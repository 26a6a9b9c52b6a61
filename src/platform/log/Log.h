#pragma once

#include <string_view>
#include <vector>

#include "platform/log/ILogSink.h"

namespace tiedown {

/// The game's log. Every sink gets the same text: the game's, with its control characters
/// escaped (`EscapeForLog`), so that one call is one line wherever it lands and nothing in
/// a logged value reaches a terminal as a control sequence.
class Log {
 public:
  /// The sink must outlive the log or be removed first.
  void AddSink(ILogSink& sink);
  void RemoveSink(ILogSink& sink);

  void Write(LogLevel level, std::string_view text);
  void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }

 private:
  std::vector<ILogSink*> sinks_;
};

}  // namespace tiedown
