#include "gameplay/LevelManager.h"

#include <fstream>

#include <gtest/gtest.h>

#include "GameplayWorld.h"
#include "TempDir.h"
#include "platform/assets/Template.h"

namespace tiedown {
namespace {

using test::GameplayWorld;

/// The set-up name each stored level loads, Home after Home.
std::vector<std::string> Shown(GameplayWorld& g, int upTo) {
  std::vector<std::string> shown;
  for (int level = 1; level <= upTo; ++level) {
    g.data->SetLevel(level);
    g.Send(Message::Home);
    shown.push_back(g.SetupName());
  }
  return shown;
}

// The worked example (5 levels repeating from position 2) and the two ends of the cycle.
TEST(LevelManagerTest, PastTheLastLevelTheSetUpsRepeatFromTheConfiguredPoint) {
  struct Case {
    int repeatFromId;
    std::vector<int> authored;  // for stored levels 1..12
  };
  const Case cases[] = {
      {2, {1, 2, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3}},
      {0, {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2}},
      {4, {1, 2, 3, 4, 5, 5, 5, 5, 5, 5, 5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.repeatFromId);
    GameplayWorld g(5);
    g.levels->repeatFromId = c.repeatFromId;
    g.Start();
    std::vector<std::string> expected;
    for (int a : c.authored) expected.push_back("Level" + std::to_string(a));
    EXPECT_EQ(Shown(g, 12), expected);
    EXPECT_EQ(g.data->Level(), 12) << "the stored number is not touched";
  }
}

// Home destroys the previous set-up at the end of the frame: two Homes in one frame leave only
// the second new copy, at local (0, 0, 0) under the container whatever the template's position.
TEST(LevelManagerTest, OnlyTheLastSetUpOfAFrameSurvivesAtTheContainersOrigin) {
  GameplayWorld g;
  g.Start();
  const Ref<SceneObject> shownBefore = g.levels->currentLevelSetup;
  g.Send(Message::Home);
  const Ref<SceneObject> firstNew = g.levels->currentLevelSetup;
  g.Send(Message::Home);
  EXPECT_TRUE(shownBefore) << "still there until the end of the frame";
  g.Steps(1);
  EXPECT_FALSE(shownBefore);
  EXPECT_FALSE(firstNew);
  ASSERT_TRUE(g.levels->currentLevelSetup);
  Transform& setup = g.levels->currentLevelSetup->GetTransform();
  EXPECT_EQ(setup.Parent(), g.container);
  EXPECT_EQ(setup.LocalPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(g.container->ChildCount(), 1u);
}

// The debug level wins over the stored level (a win still advances it); without a debug level
// the flag is ignored.
TEST(LevelManagerTest, TheDebugLevelIsLoadedWhateverTheStoredLevel) {
  GameplayWorld g(3);
  g.levels->useDebugLevel = true;
  g.Start();
  EXPECT_EQ(g.SetupName(), "Level1") << "no debug level: the normal choice";
  g.levels->debugLevel = g.levels->levels[2];
  g.Send(Message::Home);
  EXPECT_EQ(g.SetupName(), "Level3");
  g.gameplay->AssignActivePin(g.gameplay->currentRopeUnits[0]);
  g.Send(Message::Victory);
  EXPECT_EQ(g.data->Level(), 2);
  g.Send(Message::Home);
  EXPECT_EQ(g.SetupName(), "Level3");
  EXPECT_EQ(g.levels->CurrentLevel(), g.levels->levels[2]);
}

// A forced level number holds on a returning player's store; a first launch's defaults
// overwrite it. A stored level below 1 loads level 1, stores 1 and says so.
TEST(LevelManagerTest, ForcedAndBrokenStoredLevels) {
  {
    GameplayWorld g(8);
    g.world.services().memoryStore.SetInt("FirstLaunch", 1);
    g.levels->setCurrentLevelNum = true;
    g.levels->currentLevelNum = 7;
    g.Start();
    EXPECT_EQ(g.SetupName(), "Level7");
  }
  {
    GameplayWorld g(8);
    g.levels->setCurrentLevelNum = true;
    g.levels->currentLevelNum = 7;
    g.Start();
    EXPECT_EQ(g.SetupName(), "Level1") << "first-launch defaults";
  }
  for (int broken : {0, -3}) {
    GameplayWorld g(3);
    g.world.services().memoryStore.SetInt("FirstLaunch", 1);
    g.world.services().memoryStore.SetInt("Level", broken);
    g.Start();
    EXPECT_EQ(g.SetupName(), "Level1");
    EXPECT_EQ(g.data->Level(), 1);
    EXPECT_TRUE(g.tutorial->IsActiveSelf()) << "level 1 shows the hint";
    EXPECT_EQ(g.world.log().Count(LogLevel::Warning, "Stored level " + std::to_string(broken) + " is below 1; loading level 1"), 1);
  }
}

// A broken configuration stops that Home: the old set-up still goes, no new one comes.
TEST(LevelManagerTest, AnEmptyLevelListStopsTheHomeWithAnError) {
  GameplayWorld g(0);
  g.Start();
  EXPECT_FALSE(g.levels->currentLevelSetup);
  EXPECT_GE(g.world.log().Count(LogLevel::Error), 1);
}

// Raised once on the next-frame step; listeners added later are never called.
TEST(LevelManagerTest, LevelChangeIsRaisedOnceOnTheNextFrame) {
  GameplayWorld g;
  int early = 0, late = 0;
  g.levels->OnLevelChange.Add(&early, [&] { ++early; });
  g.Start();
  EXPECT_EQ(early, 0);
  g.Steps(3);
  g.levels->OnLevelChange.Add(&late, [&] { ++late; });
  g.Send(Message::Home);
  g.Steps(3);
  EXPECT_EQ(early, 1);
  EXPECT_EQ(late, 0);
}

// A level file names its set-up template; anything else in it is refused with its path.
TEST(LevelTest, LoadsItsTemplateAndRefusesOtherShapes) {
  test::TempDir dir;
  ComponentRegistry registry;
  AssetDatabase assets(dir.Path(), registry);
  test::RegisterLevelTypes(registry, assets);
  auto write = [&](const std::string& name, const std::string& text) { std::ofstream(dir.Path() / name) << text; };
  write("setup.json", R"({"objects": [
      {"id": "root", "name": "Setup", "components": [{"type": "RopeUnit", "_pin": "#pin", "_lock": "#lock", "_rope": "#rope/Rope"}]},
      {"id": "pin", "name": "Pin", "parent": "#root"}, {"id": "lock", "name": "Lock", "parent": "#root"},
      {"id": "rope", "name": "RopeSim", "parent": "#root", "active": false,
       "components": [{"type": "Rope", "pin": "#pin", "lockEnd": "#lock", "length": 2}]}]})");
  write("one.level.json", R"({"levelSetup": "setup.json"})");
  write("extra.level.json", R"({"levelSetup": "setup.json", "speed": 2})");
  write("empty.level.json", R"({})");
  write("missing.level.json", R"({"levelSetup": "nowhere.json"})");

  auto one = assets.Load<Level>("one.level.json");
  ASSERT_TRUE(one.Ok()) << one.ErrorMessage();
  EXPECT_EQ(one.Value()->levelSetup->Name(), "Setup");
  struct Case {
    const char* file;
    const char* says;
  };
  for (const Case& c : {Case{"extra.level.json", "unknown key \"speed\""}, Case{"empty.level.json", "missing \"levelSetup\""},
                        Case{"missing.level.json", "nowhere.json"}}) {
    auto loaded = assets.Load<Level>(c.file);
    ASSERT_FALSE(loaded.Ok()) << c.file;
    EXPECT_NE(loaded.ErrorMessage().find(c.says), std::string::npos) << loaded.ErrorMessage();
  }
}

}  // namespace
}  // namespace tiedown
