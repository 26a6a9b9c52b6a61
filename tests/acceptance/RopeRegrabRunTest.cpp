// A player changes their mind: a tied rope is picked up again, well after it snapped, and let
// go elsewhere, tied to another locker, tied back to the same one, or dropped on its own locker
// while that locker is still cooling down. Each case is played through the pointer and the ride
// button to the end of the ride, and judged as the player sees it: won or lost, and the stored
// level. Picking up a tied rope once crashed the game when the freed locker came back on.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Game.h"
#include "HeadlessRunner.h"
#include "HeadlessScript.h"
#include "JsonLines.h"
#include "app/ShippedGame.h"
#include "data/DataManager.h"
#include "platform/log/CapturingLogSink.h"
#include "platform/store/IKeyValueStore.h"

namespace tiedown {
namespace {

// The drag of level 1 and 2's lock end onto `locker`: up past the pin and over the crate.
std::string TieTo(const std::string& locker) {
  return R"({"pointerDown": "Lock"}, {"frames": 2}, {"pointerMove": "Pin"}, {"frames": 10},
            {"pointerMove": "Cargo0"}, {"frames": 10}, {"pointerMove": ")" +
         locker + R"("}, {"frames": 5}, {"pointerUp": ")" + locker + R"("}, )";
}

struct RegrabCase {
  const char* name;
  int level;
  std::string steps;  // after the main menu has arrived; the ride follows
  int snaps;          // "Locked here" lines
  bool wins;
  friend void PrintTo(const RegrabCase& c, std::ostream* os) { *os << c.name; }
};

// Half a second after the first tie, well past the snap and the 75 frames of the reported crash.
const char* kLater = R"({"frames": 75}, )";

std::vector<RegrabCase> Cases() {
  return {
      {"UntiedAndDroppedOnTheCrate", 1,
       TieTo("Locker0") + kLater +
           R"({"pointerDown": "Lock"}, {"frames": 2}, {"pointerMove": "Pin"}, {"frames": 10},
              {"pointerMove": "Cargo0"}, {"frames": 10}, {"pointerUp": "Cargo0"}, {"seconds": 1}, )",
       1, false},
      {"RetiedOnAnotherLocker", 2, TieTo("Locker0") + kLater + TieTo("Locker1") + R"({"seconds": 1}, )", 2, true},
      // Away from the locker longer than its cool-down, then back onto it.
      {"RetiedOnTheSameLocker", 1,
       TieTo("Locker0") + kLater +
           R"({"pointerDown": "Lock"}, {"frames": 2}, {"pointerMove": "Pin"}, {"frames": 10},
              {"pointerMove": "Cargo0"}, {"frames": 30}, {"pointerMove": "Locker0"}, {"frames": 5},
              {"pointerUp": "Locker0"}, {"seconds": 1}, )",
       2, true},
      // Dropped back at once: the freed locker does not take it yet, the end springs home; tied
      // again once the locker is back.
      {"DroppedOnItsLockerDuringTheCoolDownThenTiedAgain", 1,
       TieTo("Locker0") + kLater +
           R"({"pointerDown": "Lock"}, {"frames": 2}, {"pointerUp": "Lock"}, {"seconds": 0.5}, )" + TieTo("Locker0") +
           R"({"seconds": 1}, )",
       2, true},
      // The ride starts while the locker is still off: it comes back on under the moving truck.
      {"UntiedAndRiddenDuringTheCoolDown", 1,
       TieTo("Locker0") + kLater + R"({"pointerDown": "Lock"}, {"frames": 2}, {"pointerUp": "Lock"}, {"frames": 12}, )",
       1, false},
  };
}

class RopeRegrabRunTest : public ::testing::TestWithParam<RegrabCase> {};

TEST_P(RopeRegrabRunTest, PlaysToTheEndOfTheRideWithTheOutcomeOfWhereTheRopeEnded) {
  const RegrabCase& c = GetParam();
  test::ShippedGameFolder folder;
  if (c.level > 1) {
    // A returning player: the first launch stores the level the next one opens on.
    Game first(folder.Options());
    ASSERT_TRUE(first.Load().Ok());
    first.Frames(1);
    DataManager::Instance()->SetLevel(c.level);
    first.Quit();
  }
  Game game(folder.Options());
  game.GetServices().app.developmentBuild = false;
  CapturingLogSink log;
  game.GetServices().log.AddSink(log);
  ASSERT_TRUE(game.Load().Ok());
  const std::string text = R"({"steps": [{"seconds": 0.5}, )" + c.steps +
                           R"({"click": "RideButton"}, {"seconds": 10}]})";
  auto script = HeadlessScript::ParseText(text, "regrab.json");
  ASSERT_TRUE(script.Ok()) << script.ErrorMessage();
  auto ran = RunHeadlessScript(game, script.Value(), "regrab.json");
  if (!ran.Ok()) {
    game.Quit();
    FAIL() << ran.ErrorMessage();
  }
  const std::optional<int> stored = game.GetServices().store->GetInt("Level");
  game.GetServices().log.RemoveSink(log);

  EXPECT_EQ(log.Count(LogLevel::Info, "Locked here"), c.snaps);
  EXPECT_FALSE(log.Contains(LogLevel::Error, "")) << "no step failed";
  EXPECT_EQ(stored, c.wins ? c.level + 1 : c.level);
  const auto lines = test::JsonLines(folder.data.Path() / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 2u) << "one attempt, started and finished";
  EXPECT_EQ(lines[1]["parameters"]["result"], c.wins ? "win" : "lose");
}

INSTANTIATE_TEST_SUITE_P(Cases, RopeRegrabRunTest, ::testing::ValuesIn(Cases()),
                         [](const auto& each) { return std::string(each.param.name); });

}  // namespace
}  // namespace tiedown
