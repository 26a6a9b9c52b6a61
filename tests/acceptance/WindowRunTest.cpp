// The executable without --headless: the window's path, on machines with no screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <string>
#include <vector>
#include <sys/wait.h>

#include "TempDir.h"
#include "platform/gl/PngImage.h"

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

}  // namespace
}  // namespace tiedown
