#include <gtest/gtest.h>

#include "platform/log/CapturingLogSink.h"
#include "platform/log/Log.h"
#include "platform/haptics/SdlHaptics.h"

namespace tiedown {
namespace {

// CI has neither a display nor a controller: the backend must still come up (or decline with
// a warning) and take requests of any length without failing.
TEST(SdlHaptics, RunsWithoutDisplayOrController) {
  Log log;
  CapturingLogSink sink;
  log.AddSink(sink);
  auto haptics = SdlHaptics::Open(log);
  if (!haptics) {
    EXPECT_TRUE(sink.Contains(LogLevel::Warning, "Haptics: game controllers unavailable"));
    GTEST_SKIP() << "the controller subsystem is unavailable here";
  }
  for (std::int64_t ms : {std::int64_t{40}, std::int64_t{0}, std::int64_t{-5}, std::int64_t{1} << 40})
    haptics->Vibrate(ms);
  haptics.reset();
  // A second start after the first shut the subsystem down works as well.
  EXPECT_TRUE(SdlHaptics::Open(log));
  log.RemoveSink(sink);
}

}  // namespace
}  // namespace tiedown
