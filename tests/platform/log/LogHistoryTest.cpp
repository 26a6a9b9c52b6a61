#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/log/LogHistory.h"

namespace tiedown {
namespace {

std::vector<std::string> Held(const LogHistory& history) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < history.Size(); ++i)
    texts.push_back(std::string(LogLevelName(history.At(i).level)) + " " + history.At(i).text);
  return texts;
}

// Through a log, as the game writes: oldest first with their levels; past the capacity the
// oldest go, and the count of lines written still counts them.
TEST(LogHistoryTest, KeepsTheNewestLinesInOrderWithTheirLevels) {
  Log log;
  LogHistory history(3);
  log.AddSink(history);
  log.Info("one");
  log.Warning("two");
  EXPECT_EQ(Held(history), (std::vector<std::string>{"info one", "warning two"}));
  log.Error("three");
  log.Debug("four");
  log.Info("five");
  EXPECT_EQ(Held(history), (std::vector<std::string>{"error three", "debug four", "info five"}));
  EXPECT_EQ(history.Written(), 5u);
  EXPECT_EQ(history.Capacity(), 3u);
  log.RemoveSink(history);
}

}  // namespace
}  // namespace tiedown
