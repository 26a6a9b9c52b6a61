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
  std::optional<std::string> scriptFile;
  std::optional<std::string> dataDir;
  std::optional<std::string> assetDir;
  std::string scene = "scenes/game.scene.json";
  /// Frames to run; unset: 120 headless, until interrupted otherwise.
  std::optional<int> frames;
  std::optional<std::uint64_t> seed;
  /// `--screenshot-size WxH`: the pixels of a script's screenshots.
  std::optional<std::pair<int, int>> screenshotSize;

  /// The arguments after the program's name. Refuses unknown options, missing or empty
  /// values, numbers that are not whole or do not fit, and --frames beside --script.
  static Result<CommandLine> Parse(const std::vector<std::string>& args);
  static const char* Usage();
};

}  // namespace tiedown
