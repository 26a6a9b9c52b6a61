#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game.h"
#include "HeadlessRunner.h"
#include "HeadlessScript.h"
#include "app/ShippedGame.h"
#include "core/EventManager.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiToggle.h"
#include "ui/UIManager.h"

namespace tiedown {
namespace {

bool Open(Game& game, const char* name) { return game.GetScene().Find(name)->IsActiveSelf(); }

// A player's first session through the real pointer: settings from the menu, two switches
// off, back to the menu, a rope picked up to play, the ride; the switches are kept for the
// next launch. A click's release is seen by the frame after it, so two clicks in a row have a
// frame between them.
TEST(InterfaceRunTest, MenuSettingsAndPlayByThePointerAndTheSettingsKeptForTheNextLaunch) {
  test::ShippedGameFolder folder;
  {
    Game game(folder.Options());
    ASSERT_TRUE(game.Load().Ok());
    game.Seconds(0.5);  // the main menu arrives before it takes presses
    Scene& scene = game.GetScene();
    EXPECT_TRUE(Open(game, "MainMenuWindow"));
    EXPECT_EQ(scene.Find("MainMenuLevel")->GetComponent<TextLabel>()->Text(), "Level 1");
    auto script = HeadlessScript::ParseText(R"({"steps": [
        {"click": "MainMenuSettings"}, {"seconds": 0.5},
        {"click": "SoundToggle"}, {"frames": 1}, {"click": "VibrationToggle"}, {"seconds": 0.2},
        {"click": "SettingsClose"}, {"seconds": 0.5},
        {"pointerDown": "Lock"}, {"frames": 2}, {"pointerMove": "Locker0"}, {"frames": 5}, {"pointerUp": "Locker0"},
        {"seconds": 0.5}, {"click": "RideButton"}, {"frames": 2}
      ]})",
                                            "run.json");
    ASSERT_TRUE(script.Ok()) << script.ErrorMessage();
    // The run quits at its end, so what happened on the way is heard as it happens.
    std::vector<std::string> heard;
    scene.Find("SettingsWindow")->GetComponent<Window>()->OnWindowChangeState.Add(
        &heard, [&heard](bool open) { heard.push_back(open ? "settings open" : "settings closed"); });
    scene.Find("RideButton")->GetComponent<UiButton>()->Clicks().Add(&heard, [&] { heard.push_back("ride"); });
    auto ran = RunHeadlessScript(game, script.Value(), "run.json");
    if (!ran.Ok()) {
      game.Quit();  // a failed step leaves the run unquit
      FAIL() << ran.ErrorMessage();
    }
    // The ride button is on the gameplay window, which the pick-up opened.
    EXPECT_EQ(heard, (std::vector<std::string>{"settings open", "settings closed", "ride"}));
    const IKeyValueStore& store = *game.GetServices().store;
    EXPECT_EQ(store.GetInt("LevelCount"), 1) << "the pick-up started the level";
    EXPECT_EQ(store.GetInt("SoundState"), 0);
    EXPECT_EQ(store.GetInt("MusicState"), 1);
    EXPECT_EQ(store.GetInt("VibrationState"), 0);
  }
  Game again(folder.Options());
  ASSERT_TRUE(again.Load().Ok());
  again.Frames(3);
  const Ref<UIManager> ui = UIManager::Instance();
  EXPECT_FALSE(ui->togglesSound[0]->IsOn());
  EXPECT_TRUE(ui->togglesMusic[0]->IsOn());
  EXPECT_FALSE(ui->togglesVibration[0]->IsOn());
  again.Quit();
}

// Windows and the blocker run on real time: an arrival completes while time stands still.
TEST(InterfaceRunTest, TheShippedWindowsFinishAnimatingWhileTheGameIsPaused) {
  test::ShippedGameFolder folder;
  Game game(folder.Options());
  ASSERT_TRUE(game.Load().Ok());
  game.Seconds(0.5);  // the main menu has finished arriving
  const Ref<UIManager> ui = UIManager::Instance();
  EventManager::Instance()->Event(Message::Pause);
  EventManager::Instance()->Event(Message::ToggleWindow, {EnumValue(WindowType::Settings), true});
  EXPECT_EQ(ui->currentTweenWindowsAmount, 1);
  EXPECT_TRUE(ui->uiBlock->IsActiveSelf());
  game.Seconds(0.3);
  EXPECT_EQ(game.GetScene().GetTime().TimeScale(), 0);
  EXPECT_EQ(ui->currentTweenWindowsAmount, 0);
  EXPECT_FALSE(ui->uiBlock->IsActiveSelf());
  EXPECT_TRUE(Open(game, "SettingsWindow"));
  EXPECT_EQ(game.GetServices().store->GetInt("SoundState"), 1) << "the first launch's settings";
  EXPECT_TRUE(ui->togglesSound[0]->IsOn());
  EXPECT_EQ(ui->versionTexts[0]->Text(), game.GetServices().app.version);
  game.Quit();
}

}  // namespace
}  // namespace tiedown
