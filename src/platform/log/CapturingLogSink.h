#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/log/ILogSink.h"

namespace tiedown {

/// Keeps every line for tests and the in-game log console.
class CapturingLogSink final : public ILogSink {
 public:
  struct Line {
    LogLevel level;
    std::string text;
    bool operator==(const Line&) const = default;
  };

  void Write(LogLevel level, std::string_view text) override { lines_.push_back({level, std::string(text)}); }

  const std::vector<Line>& Lines() const { return lines_; }
  void Clear() { lines_.clear(); }
  /// Number of lines at this level whose text contains the fragment.
  int Count(LogLevel level, std::string_view fragment = {}) const;
  bool Contains(LogLevel level, std::string_view fragment) const { return Count(level, fragment) > 0; }
  /// Texts at one level, in order.
  std::vector<std::string> Texts(LogLevel level) const;

 private:
  std::vector<Line> lines_;
};

}  // namespace tiedown
