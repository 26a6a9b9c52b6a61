#pragma once

namespace tiedown {

/// Debug sits below info: it is recorded by capturing sinks and the log console but
/// kept out of the standard-output log.
enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

const char* LogLevelName(LogLevel level);

}  // namespace tiedown
