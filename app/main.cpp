#include <csignal>
#include <iostream>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "CommandLine.h"
#include "Game.h"
#include "HeadlessRunner.h"
#include "LevelChecker.h"
#include "RandomPlayer.h"
#include "UiCapture.h"
#include "WindowedRun.h"
#include "platform/log/LogText.h"

using namespace tiedown;

namespace {
// Set by Ctrl+C: the window's loop finishes its frame and the game quits cleanly.
volatile std::sig_atomic_t interrupted = 0;
void OnInterrupt(int) { interrupted = 1; }
}  // namespace

int main(int argc, char** argv) {
  auto parsed = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed) {
    // The message may echo an option's value: escaped, it stays one line of text on the terminal.
    std::fprintf(stderr, "tiedown: %s\n%s", EscapeForLog(parsed.ErrorMessage()).c_str(), CommandLine::Usage());
    return 2;
  }
  const CommandLine& cl = parsed.Value();
  if (cl.help) {
    std::fputs(CommandLine::Usage(), stdout);
    return 0;
  }
  if (cl.levelsPlay) {
    LevelChecker::Options play;
    play.assetDir = cl.assetDir ? std::filesystem::path(*cl.assetDir) : Game::Options{}.assetDir;
    play.scene = cl.scene;
    play.trace = cl.playTrace;
    const auto outcome = LevelChecker::Play(play, *cl.levelsPlay, cl.playAssignment);
    const char* said = outcome == LevelChecker::Outcome::Won    ? "won"
                       : outcome == LevelChecker::Outcome::Lost ? "lost"
                                                                : "could not be played as given";
    std::printf("levels play: level %d %s\n", *cl.levelsPlay, said);
    return static_cast<int>(outcome);
  }
  if (cl.levelsCheck) {
    LevelChecker::Options check;
    if (cl.assetDir) check.assetDir = *cl.assetDir;
    else check.assetDir = Game::Options{}.assetDir;
    check.scene = cl.scene;
    check.solve = cl.levelsSolve;
    std::vector<std::string> report;
    const auto failures = LevelChecker(check).Run(report);
    for (const auto& line : report) std::printf("%s\n", line.c_str());
    for (const auto& line : failures) std::printf("FAIL %s\n", line.c_str());
    std::printf("levels check: %s (%zu failures)\n", failures.empty() ? "passed" : "failed", failures.size());
    return failures.empty() ? 0 : 1;
  }
  if (cl.playRandom) {
    RandomPlayer::Options play;
    play.assetDir = cl.assetDir ? std::filesystem::path(*cl.assetDir) : Game::Options{}.assetDir;
    play.scene = cl.scene;
    play.seed = cl.seed.value_or(1);
    play.minutes = cl.playMinutes.value_or(0);
    play.launches = cl.playLaunches.value_or(3);
    play.actions = cl.playActions.value_or(0);
    play.regrabs = !cl.playNoRegrabs;
    if (cl.dataDir) play.dataDir = *cl.dataDir;
    play.executable = argv[0];
    const auto figures = RandomPlayer(play).Run(std::cout);
    return figures.fault ? 1 : 0;
  }
  if (cl.uiCapture) {
    UiCapture capture;
    capture.assetDir = cl.assetDir ? std::filesystem::path(*cl.assetDir) : Game::Options{}.assetDir;
    capture.scene = cl.scene;
    capture.object = cl.captureObject;
    if (cl.captureTweenList) capture.tween = UiCapture::TweenSlot{*cl.captureTweenList, cl.captureTweenIndex};
    auto written = capture.Run();
    if (!written) {
      std::fprintf(stderr, "tiedown: %s\n", written.ErrorMessage().c_str());
      return 1;
    }
    std::printf("%s\n", written.Value().c_str());
    return 0;
  }
  // Read the script before anything starts, so a broken one changes nothing in the data folder.
  std::optional<HeadlessScript> script;
  if (cl.scriptFile) {
    auto loaded = HeadlessScript::Load(*cl.scriptFile);
    if (!loaded) {
      std::fprintf(stderr, "tiedown: %s\n", loaded.ErrorMessage().c_str());
      return 2;
    }
    script = std::move(loaded).Value();
  }

  Game::Options options;
  if (cl.assetDir) options.assetDir = *cl.assetDir;
  if (cl.dataDir) options.dataDir = *cl.dataDir;
  options.scene = cl.scene;
  options.showDebugLog = cl.showDebugLog;
  options.seed = cl.seed;
  options.realOutputs = !cl.headless;
  options.adSettings = cl.adSettings;
  if (cl.adSdkKeyFile) options.adSdkKeyFile = *cl.adSdkKeyFile;
  if (cl.screenshotSize) std::tie(options.screenshotWidth, options.screenshotHeight) = *cl.screenshotSize;
  Game game(options);
  // The window comes before anything is loaded, so a machine without a display says so and
  // leaves the data folder as it was.
  std::unique_ptr<AppWindow> window;
  if (!cl.headless && !script) {
    auto opened = AppWindow::Open({}, game.GetServices().log);
    if (!opened) {
      std::fprintf(stderr, "tiedown: %s: to run without a window, use --headless --script FILE (see README)\n",
                   opened.ErrorMessage().c_str());
      return 1;
    }
    window = std::move(opened).Value();
  }
  if (auto loaded = game.Load(); !loaded) {
    game.GetServices().log.Error(loaded.ErrorMessage());
    return 1;
  }
  if (script) {
    if (auto ran = RunHeadlessScript(game, *script, *cl.scriptFile); !ran) {
      // The run ends cleanly (saved, "Quit after N frames" logged); the step that could not
      // run is a script error like those found before the start.
      game.Quit();
      std::fprintf(stderr, "tiedown: %s\n", ran.ErrorMessage().c_str());
      return 2;
    }
    game.Quit();
  } else if (cl.headless) {
    game.Frames(cl.frames.value_or(120));
    game.Quit();
  } else {
    auto renderer = GlRenderer::Create(game.GetServices().log);
    if (!renderer) {
      game.GetServices().log.Error("Cannot draw in the window: " + renderer.ErrorMessage());
      game.Quit();
      return 1;
    }
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    RunInWindow(game, *window, *renderer.Value(), cl.frames, [] { return interrupted != 0; });
    game.Quit();
  }
  return 0;
}
