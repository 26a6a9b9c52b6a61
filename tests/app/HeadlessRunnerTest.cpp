#include "HeadlessRunner.h"

#include <gtest/gtest.h>


#include "Game.h"
#include "ShippedGame.h"
#include "HeadlessScript.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UIRect.h"
#include "platform/ui/UiToggle.h"
#include "TempDir.h"

namespace tiedown {
namespace {

// A scripted press at a named object must land where the player sees the object, or a drag
// written against the scene would miss what it aims at.
TEST(HeadlessRunnerTest, APointerAimedAtAnObjectLandsWhereTheCameraShowsIt) {
  auto script = HeadlessScript::ParseText(R"({"steps": [{"frames": 1}, {"pointerDown": "CameraManager"}]})", "s.json");
  ASSERT_TRUE(script.Ok()) << script.ErrorMessage();
  test::ShippedGameFolder folder;
  Game game(folder.Options());
  ASSERT_TRUE(game.Load().Ok());
  Transform& aimed = game.GetScene().Find("CameraManager")->GetTransform();
  aimed.SetPosition({1.5f, 0.5f, 2});
  auto camera = game.GetScene().FindComponent<Camera>();
  ASSERT_TRUE(camera);
  const Vec3 expected = camera->WorldToScreen(aimed.Position());
  auto ran = RunHeadlessScript(game, script.Value(), "s.json");  // quits at its end
  ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage();
  const Vec2 pointer = game.GetServices().input.PointerPosition();
  EXPECT_NEAR(pointer.x, expected.x, 1e-3f);
  EXPECT_NEAR(pointer.y, expected.y, 1e-3f);
  EXPECT_GT(expected.z, 0) << "the object must be in front of the camera for this to mean anything";
  game.Quit();
}

// The ride button comes with the interface; until then, and for QA after it, a script sends
// the button's message itself.
TEST(HeadlessRunnerTest, ASendStepReachesTheBusAsAControlWould) {
  auto script = HeadlessScript::ParseText(R"({"steps": [{"frames": 2}, {"send": "Pause"}, {"frames": 1}]})", "s.json");
  ASSERT_TRUE(script.Ok()) << script.ErrorMessage();
  test::ShippedGameFolder folder;
  Game game(folder.Options());
  ASSERT_TRUE(game.Load().Ok());
  auto ran = RunHeadlessScript(game, script.Value(), "s.json");
  ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage();
  EXPECT_EQ(game.GetScene().GetTime().TimeScale(), 0) << "the game manager paused time on Pause";
  game.Quit();
}

// A UI object named in a script is pressed at the centre of its screen rectangle, through the
// routing a finger's press takes: the control under that point hears it, and nothing else.
TEST(HeadlessRunnerTest, AClickAimedAtAUiObjectPressesItThroughTheUi) {
  test::TempDir assets, data;
  assets.Write("scenes/ui.scene.json", R"({"objects": [
    {"id": "canvas", "name": "Canvas", "rect": true, "components": [{"type": "UiCanvas"}]},
    {"name": "Sound", "parent": "#canvas", "rect": true, "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
     "anchoredPosition": [-40, -60], "sizeDelta": [200, 100], "components": [{"type": "UiImage"}, {"type": "UiToggle"}]},
    {"name": "Music", "parent": "#canvas", "rect": true, "anchoredPosition": [0, 0], "sizeDelta": [200, 100],
     "components": [{"type": "UiImage"}, {"type": "UiToggle"}]}
  ]})");
  Game::Options options;
  options.assetDir = assets.Path();
  options.dataDir = data.Path();
  options.scene = "scenes/ui.scene.json";
  Game game(options);
  ASSERT_TRUE(game.Load().Ok());
  std::vector<std::string> flipped;  // the scene is gone once the script quits
  for (const char* name : {"Sound", "Music"})
    game.GetScene().Find(name)->GetComponent<UiToggle>()->Changes().Add(&flipped, [&flipped, name](bool) {
      flipped.push_back(name);
    });
  auto script = HeadlessScript::ParseText(R"({"steps": [{"frames": 1}, {"click": "Sound"}, {"frames": 1}]})", "s.json");
  ASSERT_TRUE(script.Ok()) << script.ErrorMessage();
  auto ran = RunHeadlessScript(game, script.Value(), "s.json");
  ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage();
  EXPECT_EQ(flipped, std::vector<std::string>{"Sound"});
  EXPECT_EQ(game.GetServices().input.PointerPosition(), (Vec2{1080 - 40 - 100, 1920 - 60 - 50}));
  game.Quit();
}

}  // namespace
}  // namespace tiedown
