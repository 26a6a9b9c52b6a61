#pragma once

#include <string_view>
#include <vector>

#include "platform/log/ILogSink.h"

namespace tiedown {

/// The game's log. Texts are passed to every sink exactly as the game wrote them.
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
