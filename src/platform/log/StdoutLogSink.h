#pragma once

#include <cstdio>

#include "platform/log/ILogSink.h"

namespace tiedown {

/// "[info] text", one line each; debug lines are left out unless asked for.
class StdoutLogSink final : public ILogSink {
 public:
  explicit StdoutLogSink(bool showDebug = false, std::FILE* out = stdout) : showDebug_(showDebug), out_(out) {}
  void Write(LogLevel level, std::string_view text) override;

 private:
  bool showDebug_;
  std::FILE* out_;
};

}  // namespace tiedown
