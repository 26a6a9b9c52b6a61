/*
 * Answers queries over the captured lines by scanning them in order.
 */
#include "platform/log/CapturingLogSink.h"

namespace tiedown {

// The default empty fragment is found in every text, so it counts the whole level.
int CapturingLogSink::Count(LogLevel level, std::string_view fragment) const {
  int n = 0;
  for (const Line& line : lines_)
    if (line.level == level && line.text.find(fragment) != std::string::npos) ++n;
  return n;
}

std::vector<std::string> CapturingLogSink::Texts(LogLevel level) const {
  std::vector<std::string> out;
  for (const Line& line : lines_)
    if (line.level == level) out.push_back(line.text);
  return out;
}

}  // namespace tiedown
