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
#include "WinRobustness.h"
#include "WindowedRun.h"
#include "platform/log/LogText.h"

using namespace tiedown;

namespace {
// Set by Ctrl+C: the window's loop finishes its frame and the game quits cleanly.
volatile std::sig_atomic_t interrupted = 0;
void OnInterrupt(int) { interrupted = 1; }

/// The asset folder every mode reads: the one given, else the one the build was made from.
std::filesystem::path AssetDirOf(const CommandLine& cl) {
  return cl.assetDir ? std::filesystem::path(*cl.assetDir) : Game::Options{}.assetDir;
}

int PlayLevel(const CommandLine& cl) {
  LevelChecker::Options play;
  play.assetDir = AssetDirOf(cl);
  play.scene = cl.scene;
  play.trace = cl.playTrace;
  const auto outcome = LevelChecker::Play(play, *cl.levelsPlay, cl.playAssignment, nullptr, cl.playHand);
  const char* said = outcome == LevelChecker::Outcome::Won    ? "won"
                     : outcome == LevelChecker::Outcome::Lost ? "lost"
                                                              : "could not be played as given";
  std::printf("levels play: level %d %s\n", *cl.levelsPlay, said);
  return static_cast<int>(outcome);
}

int CheckLevels(const CommandLine& cl) {
  LevelChecker::Options check;
  check.assetDir = AssetDirOf(cl);
  check.scene = cl.scene;
  check.solve = cl.levelsSolve;
  check.fairness = cl.levelsFair;
  check.workers = cl.levelsJobs.value_or(0);
  check.onlyLevels = cl.levelsOnly;
  check.seed = cl.seed.value_or(1);
  if (cl.levelsReplays) check.fairReplays = *cl.levelsReplays;
  std::vector<std::string> report;
  const auto failures = LevelChecker(check).Run(report);
  for (const auto& line : report) std::printf("%s\n", line.c_str());
  for (const auto& line : failures) std::printf("FAIL %s\n", line.c_str());
  std::printf("levels check: %s (%zu failures)\n", failures.empty() ? "passed" : "failed", failures.size());
  return failures.empty() ? 0 : 1;
}

int VaryLevels(const CommandLine& cl) {
  WinRobustness::Options vary;
  vary.assetDir = AssetDirOf(cl);
  vary.scene = cl.scene;
  vary.trials = cl.varyTrials;
  WinRobustness(vary).Run(std::cout);
  return 0;
}

/// `executable` is how the player relaunches this program for each launch.
int PlayRandom(const CommandLine& cl, const char* executable) {
  RandomPlayer::Options play;
  play.assetDir = AssetDirOf(cl);
  play.scene = cl.scene;
  play.seed = cl.seed.value_or(1);
  play.minutes = cl.playMinutes.value_or(0);
  play.launches = cl.playLaunches.value_or(3);
  play.actions = cl.playActions.value_or(0);
  play.regrabs = !cl.playNoRegrabs;
  if (cl.dataDir) play.dataDir = *cl.dataDir;
  play.executable = executable;
  const auto figures = RandomPlayer(play).Run(std::cout);
  return figures.fault ? 1 : 0;
}

int CaptureUi(const CommandLine& cl) {
  UiCapture capture;
  capture.assetDir = AssetDirOf(cl);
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

Game::Options GameOptionsOf(const CommandLine& cl) {
  Game::Options options;
  options.assetDir = AssetDirOf(cl);
  if (cl.dataDir) options.dataDir = *cl.dataDir;
  options.scene = cl.scene;
  options.showDebugLog = cl.showDebugLog;
  options.seed = cl.seed;
  options.realOutputs = !cl.headless;
  options.adSettings = cl.adSettings;
  if (cl.adSdkKeyFile) options.adSdkKeyFile = *cl.adSdkKeyFile;
  if (cl.screenshotSize) std::tie(options.screenshotWidth, options.screenshotHeight) = *cl.screenshotSize;
  return options;
}

/// Draws the loaded game in `window` until it is closed or the process is interrupted.
int RunWindowed(Game& game, AppWindow& window, std::optional<int> frames) {
  auto renderer = GlRenderer::Create(game.GetServices().log);
  if (!renderer) {
    game.GetServices().log.Error("Cannot draw in the window: " + renderer.ErrorMessage());
    game.Quit();
    return 1;
  }
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  RunInWindow(game, window, *renderer.Value(), frames, [] { return interrupted != 0; });
  game.Quit();
  return 0;
}

/// The game itself: in a window, headless for a number of frames, or driven by a script.
int RunGame(const CommandLine& cl) {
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
  Game game(GameOptionsOf(cl));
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
  if (window) return RunWindowed(game, *window, cl.frames);
  if (script) {
    if (auto ran = RunHeadlessScript(game, *script, *cl.scriptFile); !ran) {
      // The run ends cleanly (saved, "Quit after N frames" logged); the step that could not
      // run is a script error like those found before the start.
      game.Quit();
      std::fprintf(stderr, "tiedown: %s\n", ran.ErrorMessage().c_str());
      return 2;
    }
  } else {
    game.Frames(cl.frames.value_or(120));
  }
  game.Quit();
  return 0;
}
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
  if (cl.levelsPlay) return PlayLevel(cl);
  if (cl.levelsCheck) return CheckLevels(cl);
  if (cl.levelsVary) return VaryLevels(cl);
  if (cl.playRandom) return PlayRandom(cl, argv[0]);
  if (cl.uiCapture) return CaptureUi(cl);
  return RunGame(cl);
}
