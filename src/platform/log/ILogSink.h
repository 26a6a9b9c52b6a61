/*
 * Defines the interface through which log lines reach their outputs.
 */
#pragma once

#include <string_view>

#include "platform/log/LogLevel.h"

namespace tiedown {

class ILogSink {
 public:
  virtual ~ILogSink() = default;
  virtual void Write(LogLevel level, std::string_view text) = 0;
};

}  // namespace tiedown
