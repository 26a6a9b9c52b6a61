#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "LevelChecker.h"

namespace tiedown {

/// Whether each level's recorded win survives the drags of a hand rather than the checker's:
/// the recorded assignment replayed once with every screen point rounded to a thousandth of a
/// pixel, and `trials` times with strayed paths, frames and waits (seeds 1 to `trials`), each
/// ride in a child process of its own. A win that only the exact drags keep is a level a
/// player cannot trust.
class WinRobustness {
 public:
  struct Options {
    std::filesystem::path assetDir;
    std::string scene = "scenes/game.scene.json";
    int trials = 8;
    /// Child processes playing at once; 0: one per core.
    unsigned workers = 6;
    /// How far a hand's path strays from the checker's, and how long it may wait.
    float straysPixels = 30;
    int waitFrames = 40;
  };

  struct LevelFigures {
    int level = 0;
    bool roundedWins = false;
    int strayedWins = 0;
    int trials = 0;
  };

  explicit WinRobustness(Options options) : options_(std::move(options)) {}

  /// Plays every level; `out` hears one line per level and the totals.
  std::vector<LevelFigures> Run(std::ostream& out) const;

 private:
  Options options_;
};

}  // namespace tiedown
