// The road of level 1 as a player takes it on a fresh install, driven by a headless script
// through the pointer and the ride button: once tied and won, once untied and lost. The drag
// goes up past the pin and across behind the crate, as a player's would: straight from where the
// lock end waits to the locker would pull the rope through the bed. What the
// run leaves behind (the store, the log, analytics.jsonl) is read back as QA would.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "DiskVfs.h"
#include "HeadlessRunner.h"
#include "HeadlessScript.h"
#include "JsonLines.h"
#include "app/ShippedGame.h"
#include "core/EventManager.h"
#include "data/DataManager.h"
#include "gameplay/CameraManager.h"
#include "gameplay/GameplayManager.h"
#include "platform/log/CapturingLogSink.h"
#include "platform/scene/Camera.h"
#include "platform/scene/UIRect.h"
#include "platform/store/IKeyValueStore.h"
#include "platform/store/SqliteKeyValueStore.h"
#include "platform/ui/TextLabel.h"
#include "ui/UIManager.h"

namespace tiedown {
namespace {

using test::JsonLines;

using Json = nlohmann::ordered_json;

namespace fs = std::filesystem;

struct PlayedRun {
  std::optional<int> storedLevel;
  std::optional<int> storedLevelCount;
  std::vector<Json> analytics;
  CapturingLogSink log;
};

// Plays the script on the game of `options` as a release build would (analytics on) and quits.
void Play(const Game::Options& options, const char* steps, PlayedRun& run) {
  Game game(options);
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
  run.storedLevelCount = game.GetServices().store->GetInt("LevelCount");
  game.GetServices().log.RemoveSink(run.log);
  run.analytics = JsonLines(options.dataDir / "analytics.jsonl");
}

// Plays level 1 on a fresh data folder.
void PlayLevelOne(const char* steps, PlayedRun& run) {
  test::ShippedGameFolder folder;
  Play(folder.Options(), steps, run);
}

// Ties level 1's crate down and rides to the end.
constexpr const char* kTieDownAndRide = R"({"steps": [
    {"seconds": 0.5},
    {"pointerDown": "Lock"}, {"frames": 2},
    {"pointerMove": "Pin"}, {"frames": 10}, {"pointerMove": "Cargo0"}, {"frames": 10},
    {"pointerMove": "Locker0"}, {"frames": 5}, {"pointerUp": "Locker0"},
    {"seconds": 1}, {"click": "RideButton"}, {"seconds": 10}
  ]})";

std::vector<std::string> Events(const std::vector<Json>& lines) {
  std::vector<std::string> names;
  for (const Json& line : lines) names.push_back(line.value("event", std::string("-")));
  return names;
}

TEST(LevelRunTest, TiedDownTheCrateRidesToVictoryAndTheNextLevelIsStored) {
  PlayedRun run;
  PlayLevelOne(kTieDownAndRide, run);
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

// Untied, the crate slides off the back as the truck pulls away. The player watches it land:
// the camera leaves the truck and follows the crate down, and the game-over window, which says
// what fell and off which side, opens about a second after the loss was reported, not at once,
// with the crate in sight above its panel.
TEST(LevelRunTest, AnUntiedRideFollowsTheCrateDownBeforeTheWindowSaysWhatFellAndWhere) {
  test::ShippedGameFolder folder;
  Game game(folder.Options());
  ASSERT_TRUE(game.Load().Ok());
  auto script = HeadlessScript::ParseText(R"({"steps": [
      {"seconds": 0.5}, {"pointerDown": "Lock"}, {"frames": 2}, {"pointerUp": "Lock"},
      {"seconds": 1}, {"click": "RideButton"}]})", "untied.json");
  ASSERT_TRUE(script.Ok()) << script.ErrorMessage();
  for (const ScriptStep& step : script.Value().steps) ASSERT_TRUE(RunHeadlessStep(game, step, "untied.json").Ok());
  Scene& scene = game.GetScene();
  const Transform& crate = scene.Find("Cargo0")->GetTransform();
  const Transform& truck = scene.Find("Truck")->GetTransform();
  const Transform& camera = CameraManager::Instance()->cameraMain->GetTransform();
  const Vec3 offset = CameraManager::Instance()->offsetFromTarget;
  SceneObject& window = UIManager::Instance()->GetWindow(WindowType::GameOver)->GetSceneObject();
  int frames = 0;
  for (; GameplayManager::Instance()->Gameplay() && frames < 600; ++frames) game.Frames(1);
  ASSERT_FALSE(GameplayManager::Instance()->Gameplay()) << "the crate never fell";
  const double lostAt = scene.GetTime().TimeSinceStart();
  EXPECT_FALSE(window.IsActiveSelf()) << "the window waits while the crate falls";
  while (!window.IsActiveSelf() && scene.GetTime().TimeSinceStart() - lostAt < 3) game.Frames(1);
  const double waited = scene.GetTime().TimeSinceStart() - lostAt;
  EXPECT_GT(waited, 0.8);
  EXPECT_LT(waited, 1.4);
  EXPECT_GT(Vec3::Distance(camera.Position(), truck.Position() - offset), 3.0) << "the camera has left the truck";
  EXPECT_EQ(scene.Find("GameOverText")->GetComponent<TextLabel>()->Text(), "The crate fell off the back.");
  // Once the window is fully in, the whole crate shows above its panel, across the middle.
  game.Frames(20);
  const Rect panel = scene.Find("GameOverWindowPanel")->GetComponent<UIRect>()->ScreenRect();
  const Camera& view = CameraManager::Instance()->cameraMain.Get();
  for (float x : {-0.5f, 0.5f})
    for (float y : {-0.5f, 0.5f})
      for (float z : {-0.5f, 0.5f}) {
        const Vec3 corner = view.WorldToScreen(crate.LocalToWorld({x, y, z}));
        EXPECT_GT(corner.y, panel.max.y) << "a corner of the crate is behind the panel";
        EXPECT_LT(corner.y, 1920 * 0.95f);
        EXPECT_GT(corner.x, panel.min.x);
        EXPECT_LT(corner.x, panel.max.x);
      }

  // Home puts the camera back on the truck.
  EventManager::Instance()->Event(Message::Home);
  game.Frames(2);
  EXPECT_LT(Vec3::Distance(camera.Position(), truck.Position() - offset), 0.01);
  game.Quit();
}

// Runs the script's steps on a loaded game without quitting it, so the test can go on looking.
void Steps(Game& game, const char* steps) {
  auto script = HeadlessScript::ParseText(steps, "steps.json");
  ASSERT_TRUE(script.Ok()) << script.ErrorMessage();
  for (const ScriptStep& step : script.Value().steps) ASSERT_TRUE(RunHeadlessStep(game, step, "steps.json").Ok());
}

// Won, the truck does not freeze where the ride ends: it rolls on a little and comes to rest,
// and the victory window opens once it has, about a second after the win was reported.
TEST(LevelRunTest, AWonRideRollsOnAMomentBeforeTheVictoryWindowOpens) {
  test::ShippedGameFolder folder;
  Game game(folder.Options());
  ASSERT_TRUE(game.Load().Ok());
  Steps(game, R"({"steps": [
      {"seconds": 0.5},
      {"pointerDown": "Lock"}, {"frames": 2},
      {"pointerMove": "Pin"}, {"frames": 10}, {"pointerMove": "Cargo0"}, {"frames": 10},
      {"pointerMove": "Locker0"}, {"frames": 5}, {"pointerUp": "Locker0"},
      {"seconds": 1}, {"click": "RideButton"}]})");
  Scene& scene = game.GetScene();
  const Transform& truck = scene.Find("Truck")->GetTransform();
  SceneObject& window = UIManager::Instance()->GetWindow(WindowType::Victory)->GetSceneObject();
  for (int frames = 0; GameplayManager::Instance()->Gameplay() && frames < 900; ++frames) game.Frames(1);
  ASSERT_EQ(DataManager::Instance()->Level(), 2) << "the ride was won";
  const Vec3 wonAt = truck.Position();
  const double wonTime = scene.GetTime().TimeSinceStart();
  EXPECT_FALSE(window.IsActiveSelf());
  while (!window.IsActiveSelf() && scene.GetTime().TimeSinceStart() - wonTime < 3) game.Frames(1);
  const double waited = scene.GetTime().TimeSinceStart() - wonTime;
  EXPECT_GT(waited, 0.9);
  EXPECT_LT(waited, 1.5);
  const Vec3 restedAt = truck.Position();
  EXPECT_GT(restedAt.z - wonAt.z, 0.5) << "it rolled on";
  game.Seconds(1);
  EXPECT_LT(Vec3::Distance(truck.Position(), restedAt), 0.01) << "and came to rest";
  game.Quit();
}

// Going home while the crate still falls drops the game-over window that was on its way: it
// never opens over the main menu.
TEST(LevelRunTest, GoingHomeBeforeTheGameOverWindowArrivesKeepsItClosed) {
  test::ShippedGameFolder folder;
  Game game(folder.Options());
  ASSERT_TRUE(game.Load().Ok());
  Steps(game, R"({"steps": [
      {"seconds": 0.5}, {"pointerDown": "Lock"}, {"frames": 2}, {"pointerUp": "Lock"},
      {"seconds": 1}, {"click": "RideButton"}]})");
  for (int frames = 0; GameplayManager::Instance()->Gameplay() && frames < 600; ++frames) game.Frames(1);
  ASSERT_FALSE(GameplayManager::Instance()->Gameplay());
  Steps(game, R"({"steps": [{"seconds": 0.3}, {"send": "Home"}, {"seconds": 3}]})");
  EXPECT_FALSE(UIManager::Instance()->GetWindow(WindowType::GameOver)->GetSceneObject().IsActiveSelf());
  EXPECT_TRUE(UIManager::Instance()->GetWindow(WindowType::MainMenu)->GetSceneObject().IsActiveSelf());
  game.Quit();
}

// A player at the largest stored level and attempt count wins once more. Both stay at the
// largest 32-bit value, with one warning each, and the reports carry it: one more would wrap
// to a negative level, which the next launch reads as a broken store and starts over from 1.
// With the list cut to its first two levels and the repeat starting at position 0 they cycle
// whole, so stored level 2147483647 loads position (2147483647 - 1) mod 2 = 0: level 1, which
// the script wins.
TEST(LevelRunTest, AWinAtTheLargestStoredLevelAndAttemptCountKeepsBoth) {
  constexpr int kLargest = 2147483647;
  test::TempDir assets, data;
  fs::copy(fs::path(TIEDOWN_SOURCE_DIR) / "assets", assets.Path(), fs::copy_options::recursive);
  const fs::path scene = assets / "scenes/game.scene.json";
  std::string text = test::ReadFile(scene);
  const auto at = text.find("\"repeatFromId\": 2");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, std::string("\"repeatFromId\": 2").size(), "\"repeatFromId\": 0");
  const auto third = text.find(", \"levels/level_03.level.json\"");
  ASSERT_NE(third, std::string::npos);
  text.erase(third, text.find(']', third) - third);
  test::WriteFile(scene, text);
  {  // a returning player's store, as sqlite3 would leave it
    Log log;
    auto opened = SqliteKeyValueStore::Open(data / "prefs.sqlite3", log);
    ASSERT_TRUE(opened.store);
    opened.store->SetInt("FirstLaunch", 1);
    opened.store->SetInt("Level", kLargest);
    opened.store->SetInt("LevelCount", kLargest);
  }
  Game::Options options;
  options.assetDir = assets.Path();
  options.dataDir = data.Path();

  PlayedRun run;
  Play(options, kTieDownAndRide, run);
  EXPECT_EQ(run.storedLevel, kLargest);
  EXPECT_EQ(run.storedLevelCount, kLargest);
  EXPECT_EQ(run.log.Count(LogLevel::Warning, "Stored \"Level\" is at its largest value, 2147483647; it stays there"), 1);
  EXPECT_EQ(run.log.Count(LogLevel::Warning, "Stored \"LevelCount\" is at its largest value, 2147483647; it stays there"), 1);
  ASSERT_EQ(Events(run.analytics), (std::vector<std::string>{"level_start", "level_finish"}));
  EXPECT_EQ(run.analytics[0]["parameters"].dump(),
            R"({"level":2147483647,"level_count":2147483647,"level_loop":0,"level_random":0})");
  const Json& finish = run.analytics[1]["parameters"];
  EXPECT_EQ(finish["result"], "win");
  EXPECT_EQ(finish["level"], kLargest);
  EXPECT_EQ(finish["level_count"], kLargest);

  PlayedRun next;
  Play(options, R"({"steps": [{"frames": 2}]})", next);
  EXPECT_EQ(next.storedLevel, kLargest) << "the next launch keeps the progress";
  EXPECT_FALSE(next.log.Contains(LogLevel::Warning, "below 1"));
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
