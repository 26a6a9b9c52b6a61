/*
 * Feeds hand-written sequences of level_start and level_finish lines to a LevelReportCheck and
 * compares the first complaint it returns with an expected fragment. Two helpers build the JSON
 * lines, and a marker string stands for an attempt given up by going home. The checker carries
 * state from one line to the next, so each case gets a new one and its lines go in strictly in
 * order.
 */
#include "LevelReportCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tiedown {
namespace {

// The key order matters here: the table has a case with level_count ahead of level, which must be
// refused.
std::string Start(int level, int count) {
  return R"({"event":"level_start","parameters":{"level":)" + std::to_string(level) + R"(,"level_count":)" +
         std::to_string(count) + R"(,"level_loop":0,"level_random":0},"time":"2024-05-01T10:00:00.000Z"})";
}
// The level is the one the line reports, not always the one played. Start(1, 1) pairs with
// Finish("win", 2, 1), since a win reports the next level, while a loss or a mid-attempt restart
// repeats the level played.
std::string Finish(const char* result, int level, int count) {
  return R"({"event":"level_finish","parameters":{"level":)" + std::to_string(level) + R"(,"level_count":)" +
         std::to_string(count) + R"(,"level_loop":0,"level_random":0,"result":")" + result +
         R"(","time":3},"time":"2024-05-01T10:00:03.000Z"})";
}
const std::string kAbandon = "(gone home)";

// Each case: the lines in order, and the fragment of the first complaint (empty: none).
TEST(LevelReportCheckTest, PairsEveryStartWithOneFinish) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* complaint;
  };
  const Case cases[] = {
      {"a win, then a loss, then a retry", {Start(1, 1), Finish("win", 2, 1), Start(2, 2), Finish("lose", 2, 2), Finish("restart", 2, 2), Start(2, 3)}, ""},
      {"a restart after a win reports the next level", {Start(4, 1), Finish("win", 5, 1), Finish("restart", 5, 1)}, ""},
      {"a restart in the middle of an attempt", {Start(3, 5), Finish("restart", 3, 5), Start(3, 6)}, ""},
      {"other events between", {Start(1, 1), R"({"event":"rate_us","time":"t"})", Finish("lose", 1, 1)}, ""},
      {"an attempt given up by going home", {Start(1, 1), kAbandon, Start(1, 2), Finish("win", 2, 2)}, ""},
      {"two starts", {Start(1, 1), Start(1, 2)}, "has no level_finish"},
      {"a win with no attempt", {Start(1, 1), Finish("lose", 1, 1), Finish("win", 2, 1)}, "with no attempt open"},
      {"two results for one attempt", {Start(1, 1), Finish("win", 2, 1), Finish("lose", 2, 1)}, "with no attempt open"},
      {"a win that reports the level played", {Start(6, 1), Finish("win", 6, 1)}, "expected level 7"},
      {"a loss that reports the next level", {Start(6, 1), Finish("lose", 7, 1)}, "expected level 6"},
      {"a finish of another attempt", {Start(2, 4), Finish("lose", 2, 3)}, "attempt 3"},
      {"an attempt count that skips", {Start(1, 1), Finish("lose", 1, 1), Start(1, 3)}, "counts attempt 3 after attempt 1"},
      {"a finish before any start", {Finish("restart", 1, 0)}, "before any level_start"},
      {"an unknown result", {Start(1, 1), Finish("draw", 1, 1)}, "result \"draw\""},
      {"a line cut short", {Start(1, 1).substr(0, 40)}, "not a whole JSON object"},
      {"a start without its keys", {R"({"event":"level_start","parameters":{"level":1},"time":"t"})"}, "its parameters are [level]"},
      {"keys out of order", {R"({"event":"level_start","parameters":{"level_count":1,"level":1,"level_loop":0,"level_random":0},"time":"t"})"}, "its parameters are"},
      {"a line without a time", {R"({"event":"rate_us"})"}, "no \"event\" and \"time\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelReportCheck check;
    std::string complaint;
    for (const std::string& line : c.lines) {
      // The marker is caught here and turned into a call, so it does not reach Line, which would
      // refuse it as something other than a JSON object.
      if (line == kAbandon) {
        check.Abandon();
        continue;
      }
      // Stopping at the first complaint keeps a later line from overwriting it with a follow-on
      // one.
      if (auto wrong = check.Line(line)) {
        complaint = *wrong;
        break;
      }
    }
    // The empty fragment needs its own branch: find("") succeeds at position 0 of any string, so
    // the other branch would pass whatever the complaint was.
    if (std::string(c.complaint).empty()) EXPECT_EQ(complaint, "");
    else EXPECT_NE(complaint.find(c.complaint), std::string::npos) << complaint;
  }
}

}  // namespace
}  // namespace tiedown
