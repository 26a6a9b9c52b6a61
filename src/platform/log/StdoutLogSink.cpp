/*
 * Prints each record as one line and flushes it at once.
 */
#include "platform/log/StdoutLogSink.h"

namespace tiedown {

void StdoutLogSink::Write(LogLevel level, std::string_view text) {
  if (level == LogLevel::Debug && !showDebug_) return;
  // The precision bounds the read, since a string_view need not end in a zero byte.
  std::fprintf(out_, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
  std::fflush(out_);
}

}  // namespace tiedown
