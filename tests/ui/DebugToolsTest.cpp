/*
 * Tests the debug panel's click counter and manager, and the screenshot maker's file names and
 * triggers. DebugWorld and ScreenshotWorld each build a small TestWorld, wire the components and
 * run one frame so that their creation steps are done before a test acts. Tests then press
 * buttons, set fields or send keys, advance frames where time or a per-frame reaction matters, and
 * check state, recorded requests or log texts. Table cases that need a world build a new one each,
 * so no count or request carries over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "TestWorld.h"
#include "platform/ui/LogConsole.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"
#include "ui/DebugButton.h"
#include "ui/DebugManager.h"
#include "ui/ScreenshotMaker_v2.h"

namespace tiedown {
namespace {

// The bus and game manager, a debug manager whose panel holds a version label and the two
// buttons, a log console (its view closed) and a version label that counts clicks.
struct DebugWorld {
  test::TestWorld world;
  DebugManager* manager = nullptr;
  SceneObject* panel = nullptr;
  TextLabel* version = nullptr;
  UiButton* consoleButton = nullptr;
  UiButton* adButton = nullptr;
  LogConsole* console = nullptr;
  DebugButton* counter = nullptr;
  UiButton* counted = nullptr;

  explicit DebugWorld(int pressTarget = 5) {
    world.WithCoreManagers();
    Scene& scene = world.scene();
    manager = &world.Add<DebugManager>("Debug");
    panel = &scene.CreateObject("Panel", &manager->GetTransform());
    version = &scene.CreateObject("Version", &panel->GetTransform()).AddComponent<TextLabel>();
    consoleButton = &scene.CreateObject("Console", &panel->GetTransform()).AddComponent<UiButton>();
    adButton = &scene.CreateObject("Ads", &panel->GetTransform()).AddComponent<UiButton>();
    manager->container = RefTo(*panel);
    manager->versionTexts = {RefTo(*version)};
    manager->showConsoleButton = RefTo(*consoleButton);
    manager->showMediationDebuggerButton = RefTo(*adButton);
    console = &world.Add<LogConsole>("LogConsole");
    console->view = RefTo(scene.CreateObject("View", &console->GetTransform()));
    counted = &world.Add<UiButton>("SettingsVersion");
    counter = &counted->GetSceneObject().AddComponent<DebugButton>();
    counter->pressTarget = pressTarget;
    // Has to be set before the frame below: the version test expects 1.2.3 in the label without
    // running another frame.
    world.services().app.version = "1.2.3";
    world.Frame();
  }
  ~DebugWorld() { world.Quit(); }
  bool PanelOpen() const { return panel->IsActiveSelf(); }
};

// Presses as a tester makes them, with time in between; the panel opens on every target-th
// press, and the count restarts whether or not there was a panel to open.
TEST(DebugButtonTest, OpensThePanelOnEveryTargetthPressHoweverFarApart) {
  struct Case {
    const char* what;
    int target;
    // {4, 1} means four presses, ten seconds, one more press and ten seconds again.
    std::vector<int> presses;  // groups of presses, ten seconds apart
    bool open;
    int countAfter;
  };
  // Seven presses with a target of 5: the fifth opens the panel and sets the count to 0, the sixth
  // and seventh bring it to 2.
  const Case cases[] = {
      {"four presses", 5, {4}, false, 4},
      {"five presses", 5, {5}, true, 0},
      {"four, then a fifth much later", 5, {4, 1}, true, 0},
      {"one at a time", 5, {1, 1, 1, 1}, false, 4},
      {"seven: open, and two towards the next", 5, {7}, true, 2},
      {"a target of two", 2, {1, 1}, true, 0},
  };
  for (const Case& c : cases) {
    DebugWorld d(c.target);
    EXPECT_FALSE(d.PanelOpen()) << c.what;
    for (int group : c.presses) {
      for (int i = 0; i < group; ++i) d.counted->Press();
      // 600 frames of 1/60 second make the ten seconds; a count that timed out would lose the
      // earlier presses here.
      d.world.Frames(600);
    }
    EXPECT_EQ(d.PanelOpen(), c.open) << c.what;
    EXPECT_EQ(d.counter->PressCount(), c.countAfter) << c.what;
  }
}

TEST(DebugButtonTest, WithoutAnActiveManagerNothingOpensAndTheCountRestarts) {
  DebugWorld d;
  // The counter sits on another object, so it still gets its presses; the fifth finds no active
  // manager, yet resets the count all the same.
  d.manager->GetSceneObject().SetActive(false);
  for (int i = 0; i < 5; ++i) d.counted->Press();
  EXPECT_FALSE(d.PanelOpen());
  EXPECT_EQ(d.counter->PressCount(), 0);
}

TEST(DebugManagerTest, StartsClosedShowsTheVersionAndOpensOnlyAnActiveConsole) {
  DebugWorld d;
  EXPECT_FALSE(d.PanelOpen());
  EXPECT_EQ(d.version->Text(), "1.2.3");
  d.manager->ToggleDebugWindow(true);
  EXPECT_TRUE(d.PanelOpen());

  // The press with the console inactive comes first, while the view is still closed, so a console
  // that opened by mistake would be seen.
  d.console->GetSceneObject().SetActive(false);
  d.consoleButton->Press();
  EXPECT_FALSE(d.console->IsShown()) << "an inactive console is not found";
  d.console->GetSceneObject().SetActive(true);
  d.consoleButton->Press();
  EXPECT_TRUE(d.console->IsShown());

  d.adButton->Press();
  // The scripted ads service lists the calls made to it by name; other calls may be in the list
  // too, so the test searches it.
  const auto& asked = d.world.services().ads.scripted.calls;
  EXPECT_NE(std::find(asked.begin(), asked.end(), "ShowMediationDebugger"), asked.end()) << "the ad SDK was asked";
  d.manager->ToggleDebugWindow(false);
  EXPECT_FALSE(d.PanelOpen());
}

TEST(ScreenshotMaker_v2Test, NamesFilesByTheTimeWithCharactersEveryFileSystemTakes) {
  struct Case {
    const char* timestamp;
    const char* name;
  };
  // Slashes, colons and the tab become '-', a space becomes '_', and the dot before the
  // milliseconds stays.
  const Case cases[] = {
      {"2024-05-01 13:45:07.042", "Screen_2024-05-01_13-45-07.042.png"},
      {"5/1/2024 1:45:07 PM", "Screen_5-1-2024_1-45-07_PM.png"},
      {"a\\b*c?d\"e<f>g|h\ti", "Screen_a-b-c-d-e-f-g-h-i.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScreenshotMaker_v2::FileNameFor(c.timestamp), c.name) << c.timestamp;
}

// A maker on a fresh data folder, its clock pinned, captures recorded by the services' double.
struct ScreenshotWorld {
  // Declared before world so that it is destroyed after it, and the folder outlives the objects
  // that use it.
  test::TempDir data;
  test::TestWorld world;
  ScreenshotMaker_v2* maker = nullptr;
  ScreenshotWorld() {
    // Neither folder exists yet, so the maker has to create the parents as well.
    world.services().app.dataDirectory = data / "nested" / "data";
    // The last three digits are the milliseconds, 042, that Expected puts before .png.
    world.services().clock.Pin(std::chrono::system_clock::time_point(std::chrono::milliseconds(1714567507042)));
    maker = &world.Add<ScreenshotMaker_v2>();
    world.Frame();
  }
  ~ScreenshotWorld() { world.Quit(); }
  const std::vector<RecordingScreenCapture::Request>& Requests() { return world.services().recordingCaptures.Requests(); }
  std::string Expected() {
    // The time goes through the same clock's local text, so the expected name holds in any time
    // zone.
    return (data / "nested" / "data").string() + "/Screenshots/Screen_" +
           world.services().clock.LocalText("%Y-%m-%d_%H-%M-%S") + ".042.png";
  }
};

TEST(ScreenshotMaker_v2Test, MakesItsFolderAndAsksForTheFileAtItsScaleAndLogsIt) {
  ScreenshotWorld s;
  EXPECT_TRUE(std::filesystem::is_directory(s.data / "nested" / "data" / "Screenshots"));
  EXPECT_EQ(s.maker->Path(), (s.data / "nested" / "data").string() + "/Screenshots/");
  s.maker->scaleFactor = 3;
  s.maker->makeScreenshot = true;
  s.world.Frame();
  EXPECT_EQ(s.Requests(), (std::vector<RecordingScreenCapture::Request>{{s.Expected(), 3}}));
  EXPECT_EQ(s.world.log().Texts(LogLevel::Info), (std::vector<std::string>{"Screenshot saved: " + s.Expected()}));
  s.maker->scaleFactor = 0;
  // The flag is set again because the frame before cleared it.
  s.maker->makeScreenshot = true;
  s.world.Frame();
  EXPECT_EQ(s.Requests().back().scaleFactor, 1) << "below 1 counts as 1";
}

TEST(ScreenshotMaker_v2Test, TakesAtMostOneAFrameByTheFlagOrTheKeyGoingDown) {
  struct Case {
    const char* what;
    bool flag;
    bool tab;
    int shots;
  };
  const Case cases[] = {
      {"nothing", false, false, 0},
      {"the flag", true, false, 1},
      {"Tab", false, true, 1},
      {"the flag and Tab in one frame", true, true, 1},
  };
  for (const Case& c : cases) {
    ScreenshotWorld s;
    s.maker->makeScreenshot = c.flag;
    // No key-up follows, so Tab stays held through the three extra frames, which must add no shot.
    if (c.tab) s.world.services().input.KeyDown("Tab");
    s.world.Frame();
    EXPECT_EQ(s.Requests().size(), static_cast<std::size_t>(c.shots)) << c.what;
    EXPECT_FALSE(s.maker->makeScreenshot) << c.what << ": the flag is cleared";
    s.world.Frames(3);
    EXPECT_EQ(s.Requests().size(), static_cast<std::size_t>(c.shots)) << c.what << ": Tab held is not Tab going down";
  }
  ScreenshotWorld other;
  other.maker->key = 'p';
  other.world.services().input.KeyDown("Tab");
  other.world.services().input.KeyDown("P");
  other.world.Frame();
  EXPECT_EQ(other.Requests().size(), 1u) << "only the key it was given";
}

}  // namespace
}  // namespace tiedown
