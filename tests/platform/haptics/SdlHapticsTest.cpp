#include <SDL.h>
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

// What SDL would print goes to the log while the haptics are open, and back to SDL's own
// output once they close.
TEST(SdlHaptics, SdlMessagesAreDebugLinesWhileOpen) {
  Log log;
  CapturingLogSink sink;
  log.AddSink(sink);
  auto haptics = SdlHaptics::Open(log);
  if (!haptics) GTEST_SKIP() << "the controller subsystem is unavailable here";
  SDL_LogCritical(SDL_LOG_CATEGORY_INPUT, "probe %d", 1);
  EXPECT_EQ(sink.Count(LogLevel::Debug, "SDL: probe 1"), 1);
  haptics.reset();
  SDL_LogOutputFunction output = nullptr;
  void* data = nullptr;
  SDL_LogGetOutputFunction(&output, &data);
  EXPECT_NE(data, &log) << "SDL's output is put back";
  log.RemoveSink(sink);
}

}  // namespace
}  // namespace tiedown
