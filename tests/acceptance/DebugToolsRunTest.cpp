#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "Game.h"
#include "app/ShippedGame.h"
#include "platform/app/IUrlOpener.h"
#include "platform/gl/PngImage.h"
#include "platform/localads/LocalAdSdk.h"
#include "platform/log/CapturingLogSink.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/UIRect.h"
#include "platform/ui/TextLabel.h"
#include "ui/ScreenshotMaker_v2.h"

namespace tiedown {
namespace {

// A made-up key of the right shape, for runs with the banner up.
const char* const kAdKey = "d3bug-Key_0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";

// The shipped game, headless, its log captured and its screenshots small; with ads, the local
// SDK starts on a made-up key.
struct DebugRun {
  bool withAds;
  test::ShippedGameFolder folder;
  CapturingLogSink log;
  Game game{[this] {
    Game::Options options = folder.Options();
    options.screenshotWidth = 54;
    options.screenshotHeight = 96;
    options.environment = [ads = withAds](const char* name) -> const char* {
      return ads && std::string_view(name) == "TIEDOWN_AD_SDK_KEY" ? kAdKey : nullptr;
    };
    return options;
  }()};
  explicit DebugRun(bool ads = false) : withAds(ads) {
    game.GetServices().log.AddSink(log);
    EXPECT_TRUE(game.Load().Ok());
    game.Seconds(0.5);  // the main menu arrives before it takes presses
  }
  ~DebugRun() {
    game.Quit();
    game.GetServices().log.RemoveSink(log);
  }
  bool Active(const char* name) { return game.GetScene().Find(name)->IsActiveSelf(); }
  Rect ScreenRect(const char* name) {
    game.Ui().Layout(game.GetScene());
    return dynamic_cast<const UIRect&>(game.GetScene().Find(name)->GetTransform()).ScreenRect();
  }
  // A press in one frame and the release in the next, where the screen shows the object.
  void Click(const char* name) {
    auto at = game.Ui().ScreenCenterOf(game.GetScene(), *game.GetScene().Find(name));
    ASSERT_TRUE(at) << name;
    game.GetServices().input.PointerDown(*at);
    game.Frames(1);
    game.GetServices().input.PointerUp(*at);
    game.Frames(1);
  }
};

// A tester's way in: settings, five taps on the version (four do nothing), the panel (with
// the frame figures), the console with the log in it, closed again; the panel closes by its
// own button.
TEST(DebugToolsRunTest, FiveTapsOnTheVersionOpenThePanelAndThePanelOpensTheConsole) {
  DebugRun run;
  run.Click("MainMenuSettings");
  run.game.Seconds(0.5);
  for (int i = 0; i < 4; ++i) run.Click("SettingsVersion");
  EXPECT_FALSE(run.Active("DebugPanel"));
  run.Click("SettingsVersion");
  ASSERT_TRUE(run.Active("DebugPanel"));
  EXPECT_TRUE(run.Active("SettingsWindow")) << "the panel opens over the settings";
  EXPECT_EQ(run.game.GetScene().Find("DebugFrame")->GetComponent<TextLabel>()->Text(),
            "full quality \xC2\xB7 not governed")
      << "headless frames are neither timed nor governed";
  run.Click("DebugShowConsole");
  EXPECT_TRUE(run.Active("LogConsoleView"));
  run.game.GetServices().input.KeyDown("Escape");
  run.game.Frames(1);
  run.game.GetServices().input.KeyUp("Escape");
  EXPECT_FALSE(run.Active("LogConsoleView")) << "the back key closes the console first";
  EXPECT_TRUE(run.Active("DebugPanel"));
  run.Click("DebugClose");
  EXPECT_FALSE(run.Active("DebugPanel"));
  EXPECT_TRUE(run.Active("SettingsWindow"));
  EXPECT_EQ(run.log.Count(LogLevel::Error), 0);
}

// Tab in the shipped scene: a PNG under the data folder's Screenshots folder, at the scale
// asked, named by the time, logged; one a frame.
TEST(DebugToolsRunTest, TabSavesAScaledScreenshotUnderTheDataFolder) {
  DebugRun run;
  run.game.GetScene().FindComponent<ScreenshotMaker_v2>()->scaleFactor = 2;
  run.game.GetServices().input.KeyDown("Tab");
  run.game.Frames(2);
  run.game.GetServices().input.KeyUp("Tab");
  const auto folder = run.folder.data.Path() / "Screenshots";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  const std::string name = files[0].filename().string();
  EXPECT_EQ(name.rfind("Screen_", 0), 0u) << name;
  EXPECT_EQ(name.find_first_of(": /\\"), std::string::npos) << name;
  auto image = PngImage::Load(files[0]);
  ASSERT_TRUE(image.Ok()) << image.ErrorMessage();
  EXPECT_EQ(image.Value().width, 108);
  EXPECT_EQ(image.Value().height, 192);
  EXPECT_TRUE(run.log.Contains(LogLevel::Info, "Screenshot saved: " + (folder / name).string()));
  EXPECT_EQ(run.log.Count(LogLevel::Warning), 0);
}

// The screenshot's name leads to a full disk: the log warns with the file and the cause.
TEST(DebugToolsRunTest, TabOnAFullDiskWarnsThatTheScreenshotWasNotSaved) {
  DebugRun run;
  run.game.GetServices().clock.Pin(std::chrono::system_clock::now());
  const auto file = run.folder.data.Path() / "Screenshots" /
                    ScreenshotMaker_v2::FileNameFor(run.game.GetServices().clock.DefaultText());
  std::filesystem::create_symlink("/dev/full", file);
  run.game.GetServices().input.KeyDown("Tab");
  run.game.Frames(2);
  run.game.GetServices().input.KeyUp("Tab");
  EXPECT_TRUE(run.log.Contains(LogLevel::Warning, "Screenshot not saved: " + file.string() +
                                                      ": cannot be written (No space left on device)"));
}

// The banner is drawn over everything along the bottom of the screen; the console's controls
// and lines must not be under it.
TEST(DebugToolsRunTest, TheConsolesControlsStayClearOfTheBanner) {
  DebugRun run(true);
  run.game.Seconds(2);
  ASSERT_TRUE(run.game.AdSdk()->BannerVisible());
  run.Click("MainMenuSettings");
  run.game.Seconds(1);
  for (int i = 0; i < 5; ++i) run.Click("SettingsVersion");
  run.Click("DebugShowConsole");
  ASSERT_TRUE(run.Active("LogConsoleView"));
  for (const char* name : {"LogConsoleOlder", "LogConsoleNewer", "LogConsoleClose", "LogConsoleLines"})
    EXPECT_GE(run.ScreenRect(name).min.y, LocalAdSdk::kBannerRect.max.y) << name;
  run.Click("LogConsoleClose");
  EXPECT_FALSE(run.Active("LogConsoleView"));
}

TEST(DebugToolsRunTest, AHeadlessRunLogsAddressesInsteadOfOpeningThem) {
  DebugRun run;
  run.game.GetServices().Require<IUrlOpener>().Open("https://example.com/privacy");
  EXPECT_TRUE(run.log.Contains(LogLevel::Info, "URL (headless, not opened): https://example.com/privacy"));
}

}  // namespace
}  // namespace tiedown
