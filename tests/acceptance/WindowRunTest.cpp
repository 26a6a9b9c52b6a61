// The executable without --headless: the window's path, on machines with no screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <cstdio>
#include <string>
#include <vector>
#include <sys/wait.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "JsonLines.h"
#include "TempDir.h"
#include "WindowedRun.h"
#include "platform/gl/PngImage.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/TextLabel.h"
#include "ui/DebugManager.h"
#include "ui/UIManager.h"

namespace tiedown {
namespace {

struct RunResult {
  int exitCode;
  std::string output, errors;
};

// `environment` goes before the command (VAR=value ...); the display variables are cleared so
// the run sees no screen whatever the machine running the tests has.
RunResult Tiedown(const std::string& environment, const std::string& arguments, const test::TempDir& dir) {
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + environment + " timeout 60 '" +
                              TIEDOWN_BINARY + "' " + arguments + " >'" + (dir / "out").string() + "' 2>'" +
                              (dir / "err").string() + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::ReadFile(dir / "out"), test::ReadFile(dir / "err")};
}

TEST(WindowRunTest, WithoutADisplayItSaysHowToRunHeadlessInOneLineAndTouchesNoData) {
  test::TempDir dir;
  const RunResult run = Tiedown("", "--data-dir '" + (dir / "data").string() + "'", dir);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors.find("tiedown: no display"), 0u) << run.errors;
  EXPECT_NE(run.errors.find("--headless --script FILE"), std::string::npos) << run.errors;
  EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
  EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "nothing was loaded or saved";
}

// SDL's offscreen video driver, asked for by name, stands in for a screen: the windowed loop
// runs its frames with the renderer drawing each one, and quits cleanly.
TEST(WindowRunTest, SdlsOffscreenDriverRunsTheWindowedGameAndQuitsCleanly) {
  test::TempDir dir;
#if defined(__SANITIZE_ADDRESS__)
  // SDL terminates its EGL display on quit and Mesa unloads its driver with it, so the
  // driver's own leftovers reach the leak check with no module names to suppress them by;
  // this one run is checked for memory errors only.
  const std::string environment = "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen";
#else
  const std::string environment = "SDL_VIDEODRIVER=offscreen";
#endif
  const RunResult run = Tiedown(environment, "--frames 20 --data-dir '" + (dir / "data").string() + "'", dir);
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_NE(run.output.find("[info] Window: "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("[info] Renderer: "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("[info] Quit after 20 frames\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
  EXPECT_TRUE(std::filesystem::exists(dir / "data" / "prefs.sqlite3"));
}

// A screenshot in the window is drawn by the window's renderer into an image of the window's
// pixels times the scale: the shipped scene with its screenshot flag set and a scale of 2.
TEST(WindowRunTest, AScreenshotInTheWindowIsTheWindowsPixelsTimesTheScale) {
  test::TempDir dir;
  std::string scene = test::ReadFile(std::filesystem::path(TIEDOWN_SOURCE_DIR) / "assets/scenes/game.scene.json");
  const std::string from = R"("type": "ScreenshotMaker_v2", "makeScreenshot": false, "scaleFactor": 1)";
  const auto at = scene.find(from);
  ASSERT_NE(at, std::string::npos) << "the shipped scene has a screenshot maker";
  scene.replace(at, from.size(), R"("type": "ScreenshotMaker_v2", "makeScreenshot": true, "scaleFactor": 2)");
  const auto sceneFile = dir.Write("shot.scene.json", scene);
#if defined(__SANITIZE_ADDRESS__)
  const std::string environment = "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen";
#else
  const std::string environment = "SDL_VIDEODRIVER=offscreen";
#endif
  const RunResult run = Tiedown(environment,
                                "--frames 3 --scene '" + sceneFile.string() + "' --data-dir '" + (dir / "data").string() + "'",
                                dir);
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  int width = 0, height = 0;
  const auto window = run.output.find("[info] Window: ");
  ASSERT_NE(window, std::string::npos) << run.output;
  ASSERT_EQ(std::sscanf(run.output.c_str() + run.output.find('(', window), "(%dx%d pixels)", &width, &height), 2);
  std::vector<std::filesystem::path> shots;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "data" / "Screenshots")) shots.push_back(entry.path());
  ASSERT_EQ(shots.size(), 1u) << run.output;
  EXPECT_NE(run.output.find("[info] Screenshot saved: " + (dir / "data").string() + "/Screenshots/" +
                            shots[0].filename().string()),
            std::string::npos)
      << run.output;
  auto image = PngImage::Load(shots[0]);
  ASSERT_TRUE(image.Ok()) << image.ErrorMessage();
  EXPECT_EQ(image.Value().width, 2 * width);
  EXPECT_EQ(image.Value().height, 2 * height);
  EXPECT_EQ(run.output.find("[warning] Screenshot"), std::string::npos) << run.output;
}

/// The windowed game in this process on SDL's offscreen driver, with what a desktop would send
/// pushed into SDL's queue: `pass` runs before each pass of the window's loop (the first is
/// 0), pushes what that pass should find and says whether to go on.
class InWindow {
 public:
  void Run(const std::function<bool(int pass)>& pass) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Game::Options options;
    options.assetDir = std::filesystem::path(TIEDOWN_SOURCE_DIR) / "assets";
    options.dataDir = data.Path();
    Game game(options);
#if defined(__SANITIZE_ADDRESS__)
    // SDL terminates its EGL display on quit and Mesa unloads its driver with it, so what the
    // driver keeps reaches the leak check with no module to name in a suppression: what this
    // thread allocates while the window is open is not checked for leaks (memory errors are).
    __lsan::ScopedDisabler driverAllocations;
#endif
    auto window = AppWindow::Open({}, game.GetServices().log);
    ASSERT_TRUE(window.Ok()) << window.ErrorMessage();
    ASSERT_TRUE(game.Load().Ok());
    auto renderer = GlRenderer::Create(game.GetServices().log);
    if (!renderer) {
      game.Quit();
      FAIL() << renderer.ErrorMessage();
    }
    game_ = &game;
    int passes = 0;
    RunInWindow(game, *window.Value(), *renderer.Value(), std::nullopt, [&] { return !pass(passes++); });
    game_ = nullptr;
    game.Quit();
  }
  std::uint64_t Frames() const { return game_->GetScene().GetTime().FrameCount(); }
  Game& GameOf() const { return *game_; }
  std::vector<std::string> AppEvents() const {
    std::vector<std::string> types;
    for (const auto& line : test::JsonLines(data / "app-events.jsonl")) types.push_back(line.value("type", "-"));
    return types;
  }
  static void Push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  static SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    e.window.event = what;
    return e;
  }
  static SDL_Event Key(Uint32 type, SDL_Scancode scancode, SDL_Keycode key, bool repeat) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = key;
    return e;
  }

  test::TempDir data;

 private:
  Game* game_ = nullptr;
};

// Minimising the window, or hiding it, sends the game to the background: no frame runs, and
// the buffered app events are written at once (the launch's activation); restoring or showing
// it brings the game back, which reports the return.
TEST(WindowRunTest, MinimisingOrHidingTheWindowPausesTheGameAndBringingItBackResumesIt) {
  InWindow run;
  std::vector<std::string> beforeAway, whileMinimised, whileHidden;
  std::uint64_t framesWhenAway = 0, framesWhileAway = 0;
  run.Run([&](int pass) {
    switch (pass) {
      case 10:
        beforeAway = run.AppEvents();
        framesWhenAway = run.Frames();
        InWindow::Push(InWindow::WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
        break;
      case 13:
        whileMinimised = run.AppEvents();
        framesWhileAway = run.Frames();
        InWindow::Push(InWindow::WindowEvent(SDL_WINDOWEVENT_RESTORED));
        break;
      case 20: SDL_HideWindow(SDL_GL_GetCurrentWindow()); break;
      case 22:
        whileHidden = run.AppEvents();
        SDL_ShowWindow(SDL_GL_GetCurrentWindow());
        break;
      default: break;
    }
    return pass < 30;
  });
  EXPECT_EQ(beforeAway, std::vector<std::string>{}) << "nothing is written before the first pause";
  EXPECT_EQ(whileMinimised, (std::vector<std::string>{"initialise", "activation"}));
  EXPECT_EQ(framesWhileAway, framesWhenAway) << "no frame runs in the background";
  EXPECT_EQ(whileHidden, (std::vector<std::string>{"initialise", "activation", "activation"}));
  EXPECT_EQ(run.AppEvents(), (std::vector<std::string>{"initialise", "activation", "activation", "activation"}))
      << "the launch and two returns from the background";
}

// Escape is the back button: one press of it presses the back control once, however long it
// is held. SDL marks a held key's auto-repeat per key, the game holds keys by name: with two
// keys giving Escape (Caps Lock made a second Escape), one of them let go while the other
// repeats must not press again. In the main menu the back control opens the settings window,
// in the settings window it closes it; each takes the key once it has arrived (no window
// animating, the input blocker down).
TEST(WindowRunTest, AHeldEscapeIsOneBackPressThroughItsAutoRepeat) {
  InWindow run;
  const auto settingsOpen = [] {
    return UIManager::Instance()->GetWindow(WindowType::Settings)->GetSceneObject().IsActiveSelf();
  };
  const auto settled = [] { return !UIManager::Instance()->uiBlock->IsActiveSelf(); };
  const auto key = [](Uint32 type, SDL_Scancode code, bool repeat) {
    return [=] { InWindow::Push(InWindow::Key(type, code, SDLK_ESCAPE, repeat)); };
  };
  // Two passes apart, once the settings are open.
  const std::function<void()> held[] = {
      key(SDL_KEYDOWN, SDL_SCANCODE_CAPSLOCK, true), key(SDL_KEYDOWN, SDL_SCANCODE_CAPSLOCK, true),
      key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, false),  key(SDL_KEYUP, SDL_SCANCODE_ESCAPE, false),
      key(SDL_KEYDOWN, SDL_SCANCODE_CAPSLOCK, true), key(SDL_KEYDOWN, SDL_SCANCODE_CAPSLOCK, true)};
  bool pressed = false, opened = false, openAfterRepeats = false;
  int openedAt = 0;
  run.Run([&](int pass) {
    if (pass < 3 || !settled()) return pass < 600;
    if (!pressed) {
      key(SDL_KEYDOWN, SDL_SCANCODE_CAPSLOCK, false)();
      pressed = true;
    } else if (!opened) {
      opened = settingsOpen();
      openedAt = pass;
      if (!opened) return false;
    } else if (const int next = (pass - openedAt) / 2; next < 6 && (pass - openedAt) % 2 == 0) {
      held[next]();
    } else if (pass - openedAt > 14) {
      openAfterRepeats = settingsOpen();
      return false;
    }
    return true;
  });
  EXPECT_TRUE(opened) << "the press opened the settings";
  EXPECT_TRUE(openAfterRepeats) << "no repeat closed them";
}

// In the window the frames are timed and governed: the debug panel, opened, shows the
// smoothed frame time and the quality step.
TEST(WindowRunTest, TheDebugPanelShowsTheWindowsFrameTimeAndQualityStep) {
  InWindow run;
  std::string shown;
  run.Run([&](int pass) {
    if (pass == 3) run.GameOf().GetScene().FindComponent<DebugManager>()->ToggleDebugWindow(true);
    if (pass == 40) shown = run.GameOf().GetScene().Find("DebugFrame")->GetComponent<TextLabel>()->Text();
    return pass < 40;
  });
  EXPECT_TRUE(std::regex_match(shown, std::regex(R"([0-9]+\.[0-9] ms \xC2\xB7 quality [1-5]/5)"))) << shown;
}

}  // namespace
}  // namespace tiedown
