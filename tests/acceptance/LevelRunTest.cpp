// The road of level 1 as a player takes it on a fresh install, driven by a headless script
// through the pointer and the ride button: once tied and won, once untied and lost. The drag
// goes up past the pin and across behind the crate, as a player's would: straight from where the
// lock end waits to the locker would pull the rope through the bed. What the
// run leaves behind (the store, the log, analytics.jsonl) is read back as QA would.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "HeadlessRunner.h"
#include "HeadlessScript.h"
#include "JsonLines.h"
#include "app/ShippedGame.h"
#include "platform/log/CapturingLogSink.h"
#include "DiskVfs.h"
#include "platform/store/IKeyValueStore.h"
#include "platform/store/SqliteKeyValueStore.h"

namespace tiedown {
namespace {

using test::JsonLines;

using Json = nlohmann::ordered_json;

struct PlayedRun {
  std::optional<int> storedLevel;
  std::vector<Json> analytics;
  CapturingLogSink log;
};

// Plays level 1 on a fresh data folder as a release build would (analytics on) and quits.
void PlayLevelOne(const char* steps, PlayedRun& run) {
  test::ShippedGameFolder folder;
  Game game(folder.Options());
  game.GetServices().app.developmentBuild = false;
  game.GetServices().log.AddSink(run.log);
  ASSERT_TRUE(game.Load().Ok());
  auto script = HeadlessScript::ParseText(steps, "level1.json");
  ASSERT_TRUE(script.Ok()) << script.ErrorMessage();
  auto ran = RunHeadlessScript(game, script.Value(), "level1.json");
  if (!ran.Ok()) {
    game.Quit();
    FAIL() << ran.ErrorMessage();
  }
  run.storedLevel = game.GetServices().store->GetInt("Level");
  game.GetServices().log.RemoveSink(run.log);
  run.analytics = JsonLines(folder.data.Path() / "analytics.jsonl");
}

std::vector<std::string> Events(const std::vector<Json>& lines) {
  std::vector<std::string> names;
  for (const Json& line : lines) names.push_back(line.value("event", std::string("-")));
  return names;
}

TEST(LevelRunTest, TiedDownTheCrateRidesToVictoryAndTheNextLevelIsStored) {
  PlayedRun run;
  PlayLevelOne(R"({"steps": [
      {"seconds": 0.5},
      {"pointerDown": "Lock"}, {"frames": 2},
      {"pointerMove": "Pin"}, {"frames": 10}, {"pointerMove": "Cargo0"}, {"frames": 10},
      {"pointerMove": "Locker0"}, {"frames": 5}, {"pointerUp": "Locker0"},
      {"seconds": 1}, {"click": "RideButton"}, {"seconds": 10}
    ]})", run);
  EXPECT_TRUE(run.log.Contains(LogLevel::Info, "Locked here"));
  EXPECT_TRUE(run.log.Contains(LogLevel::Info, "Event: level_start"));
  EXPECT_TRUE(run.log.Contains(LogLevel::Info, "Event: level_finish"));
  EXPECT_EQ(run.storedLevel, 2) << "the win moves the player on";
  ASSERT_EQ(Events(run.analytics), (std::vector<std::string>{"level_start", "level_finish"}));
  EXPECT_EQ(run.analytics[0]["parameters"].dump(), R"({"level":1,"level_count":1,"level_loop":0,"level_random":0})");
  const Json& finish = run.analytics[1]["parameters"];
  EXPECT_EQ(finish["result"], "win");
  EXPECT_EQ(finish["level"], 2) << "a win reports the level that comes next";
  EXPECT_EQ(finish["level_count"], 1);
}

TEST(LevelRunTest, UntiedTheCrateFallsOffAndTheLevelIsLost) {
  PlayedRun run;
  PlayLevelOne(R"({"steps": [
      {"seconds": 0.5},
      {"pointerDown": "Lock"}, {"frames": 2}, {"pointerUp": "Lock"},
      {"seconds": 1}, {"click": "RideButton"}, {"seconds": 10}
    ]})", run);
  EXPECT_EQ(run.storedLevel, 1);
  ASSERT_EQ(Events(run.analytics), (std::vector<std::string>{"level_start", "level_finish"}));
  EXPECT_EQ(run.analytics[1]["parameters"]["result"], "lose");
  EXPECT_EQ(run.analytics[1]["parameters"]["level"], 1) << "a loss reports the level played";
  EXPECT_TRUE(run.log.Contains(LogLevel::Info, "Event: level_finish"));
}

// The store's disk is full from the first frame: the game plays on with its values in memory
// (the win moves the player on and the next level loads at home), says once that saving fails, and
// saves it all once space is back.
TEST(LevelRunTest, AWinOnAFullDiskMovesThePlayerOnAndIsSavedOnceThereIsSpace) {
  test::ShippedGameFolder folder;
  test::DiskVfs disk;
  CapturingLogSink log;
  {
    Game game(folder.Options());
    game.GetServices().app.developmentBuild = false;
    game.GetServices().log.AddSink(log);
    ASSERT_TRUE(game.Load().Ok());
    disk.diskFull = true;
    auto script = HeadlessScript::ParseText(R"({"steps": [
        {"seconds": 0.5},
        {"pointerDown": "Lock"}, {"frames": 2},
        {"pointerMove": "Pin"}, {"frames": 10}, {"pointerMove": "Cargo0"}, {"frames": 10},
        {"pointerMove": "Locker0"}, {"frames": 5}, {"pointerUp": "Locker0"},
        {"seconds": 1}, {"click": "RideButton"}, {"seconds": 10},
        {"send": "Home"}, {"frames": 5}, {"pointerMove": "Level02"}
      ]})", "full-disk.json");
    ASSERT_TRUE(script.Ok()) << script.ErrorMessage();
    auto ran = RunHeadlessScript(game, script.Value(), "full-disk.json");
    if (!ran.Ok()) game.Quit();
    EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage();
    EXPECT_EQ(game.GetServices().store->GetInt("Level"), 2);
    // Space comes back after the quit: closing the store is its last chance.
    disk.diskFull = false;
  }
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "saving is failing"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(log.Count(LogLevel::Info, "saving works again"), 1);
  const auto analytics = JsonLines(folder.data.Path() / "analytics.jsonl");
  ASSERT_EQ(Events(analytics), (std::vector<std::string>{"level_start", "level_finish"}));
  EXPECT_EQ(analytics[1]["parameters"]["level"], 2);

  Log quiet;
  auto saved = SqliteKeyValueStore::Open(folder.data.Path() / "prefs.sqlite3", quiet);
  ASSERT_TRUE(saved.store) << saved.reason;
  EXPECT_EQ(saved.store->GetInt("Level"), 2);
  EXPECT_EQ(saved.store->GetInt("FirstLaunch"), 1);
}

}  // namespace
}  // namespace tiedown
