#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Result.h"

namespace tiedown {

/// What the `tiedown` executable was asked to do.
struct CommandLine {
  bool headless = false;
  bool help = false;
  bool showDebugLog = false;
  /// `tiedown levels check [--solve]`: check the authored levels instead of playing.
  bool levelsCheck = false;
  bool levelsSolve = false;
  /// levels check --fair: with --solve, also replay outcomes with hand-like drags.
  bool levelsFair = false;
  /// levels check --jobs N: plays running at once (default one per core).
  std::optional<unsigned> levelsJobs;
  /// levels check --replays N: hand-like replays of each tested assignment.
  std::optional<int> levelsReplays;
  /// levels check --level N (repeatable): solve only these levels.
  std::vector<int> levelsOnly;
  /// levels play --hand SEED: drag as the hand-like replay of that seed does.
  std::optional<std::uint64_t> playHand;
  /// `tiedown levels play LEVEL ASSIGNMENT`: play one level with one assignment, showing the log.
  std::optional<int> levelsPlay;
  /// For each rope unit, the free locker it is tied to or -1 ("0,-1,1").
  std::vector<int> playAssignment;
  /// levels play --trace: log where every body is twice a second of the ride.
  bool playTrace = false;
  /// `tiedown levels vary [--trials N]`: replay every level's recorded win with hand-like drags.
  bool levelsVary = false;
  int varyTrials = 8;
  /// `tiedown ui capture SCENE OBJECT [--tween LIST:INDEX]`: write a UI object's current rect
  /// values into its animation's resting values (or one tween's away value) in the scene file.
  bool uiCapture = false;
  std::string captureObject;
  std::optional<std::string> captureTweenList;
  int captureTweenIndex = 0;
  /// `tiedown play-random [--seed N] [--minutes M | --launches N] [--actions N] [--no-regrabs]
  /// [--data-dir DIR]`: the seeded random player, launch after launch on one data folder.
  bool playRandom = false;
  std::optional<double> playMinutes;
  std::optional<int> playLaunches;
  std::optional<int> playActions;
  bool playNoRegrabs = false;
  std::optional<std::string> scriptFile;
  std::optional<std::string> dataDir;
  std::optional<std::string> assetDir;
  std::string scene = "scenes/game.scene.json";
  /// Frames to run; unset: 120 headless, until interrupted otherwise.
  std::optional<int> frames;
  std::optional<std::uint64_t> seed;
  /// `--screenshot-size WxH`: the pixels of a script's screenshots.
  std::optional<std::pair<int, int>> screenshotSize;
  /// `--ad-setting NAME=VALUE`, repeatable: the local ad SDK's settings, after its file and
  /// the environment.
  std::vector<std::pair<std::string, std::string>> adSettings;
  /// `--ad-sdk-key-file FILE`: where the deployment keeps the ad SDK key (the key itself never
  /// goes on a command line, which other users of the machine can read).
  std::optional<std::string> adSdkKeyFile;

  /// The arguments after the program's name. Refuses unknown options, missing or empty
  /// values, numbers that are not whole or do not fit, and --frames beside --script.
  static Result<CommandLine> Parse(const std::vector<std::string>& args);
  static const char* Usage();
};

}  // namespace tiedown
