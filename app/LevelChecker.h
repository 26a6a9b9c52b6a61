#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tiedown {

class PlaySlots;

/// Checks the authored content before it ships: every scene, level and template loads, the
/// game scene starts its managers in an order start-up depends on, the level list is sound,
/// and (optionally) every level is solvable, not won untied, on the difficulty ramp
/// (`LevelRamp`), and fair: its wins and losses hold when the drags are a hand's, not a script's.
///
/// Problems are collected, one line each naming the file, never stopping at the first; the
/// check passes only when none were found.
class LevelChecker {
 public:
  /// Drags as a hand makes them, for checking that a win does not hang on the exact path.
  /// Every screen point is rounded to `roundTo` pixels (0: not rounded). With a `seed` other
  /// than 0, the path's turning points also stray up to `straysPixels` from the checker's (the
  /// press on the lock end and the drop on the locker stay), each leg takes a third more or
  /// fewer frames, and up to `waitFrames` pass before each drag and before the ride. The same
  /// seed gives the same drags.
  struct DragVariation {
    unsigned seed = 0;
    float roundTo = 0;
    float straysPixels = 0;
    int waitFrames = 0;
  };

  struct Options {
    std::filesystem::path assetDir;
    std::string scene = "scenes/game.scene.json";
    /// Plays every level through every rope-to-locker assignment (slow: child processes).
    bool solve = false;
    /// With `solve`: replays the winning assignments and a sample of the losing ones with
    /// hand-like drags (`HandDrags`), and refuses a level whose outcomes do not hold.
    bool fairness = false;
    /// Plays running at once, across all levels; 0: one per core.
    unsigned workers = 0;
    /// Seconds of game time a ride may last before it counts as lost.
    double rideLimitSeconds = 30.0;
    /// How far a level's winning share may rise above the lowest share of the levels before.
    double rampTolerance = 0.05;
    /// Hand-like replays of each tested assignment, and how many losing assignments are tested.
    int fairReplays = 20;
    int losersTested = 4;
    /// The share of replays that must keep the outcome, both ways.
    double fairShare = 0.95;
    /// Seeds every hand-like replay: the same seed gives the same replays and figures.
    std::uint64_t seed = 1;
    /// Levels to solve (1-based, play order); empty: all. The ramp is checked on a full run only.
    std::vector<int> onlyLevels;
    /// `Play` logs where every body of the level is twice a second of the ride.
    bool trace = false;
    /// How `Play`'s drags stray from the checker's exact ones, as a hand's would.
    DragVariation variation;
  };

  explicit LevelChecker(Options options);

  /// Result of one played assignment.
  enum class Outcome { Won = 0, Lost = 1, NotPlayable = 3 };
  /// Plays `level` with rope i tied to free locker `assignment[i]` (-1: left alone; with none
  /// tied, one rope is picked up and let go), through the pointer as a player would, then
  /// rides. A fresh game in a scratch data folder; the caller's process hosts its scenes.
  /// `finalPoses`, when given, receives every body's world position and rotation at the end, as
  /// hexadecimal floats: exact to the bit, so two rides can be compared for determinism.
  /// With `hand`, the drags are the hand-like ones that seed gives (`HandDrags`).
  static Outcome Play(const Options& options, int level, const std::vector<int>& assignment,
                      std::string* finalPoses = nullptr, std::optional<std::uint64_t> hand = std::nullopt);

  /// Runs the checks; `out` hears progress and figures, the returned lines are the failures.
  std::vector<std::string> Run(std::vector<std::string>& report);

 private:
  void Validate(std::vector<std::string>& failures);
  void CheckStartUp(std::vector<std::string>& failures, std::vector<std::string>& report);
  void CheckLevelList(std::vector<std::string>& failures);
  void Solve(std::vector<std::string>& failures, std::vector<std::string>& report);
  /// In a process of its own: loads `level` once and plays it every way through forked copies.
  void SolveLevel(int level, PlaySlots& slots, const std::filesystem::path& results) const;

  Options options_;
  std::vector<std::string> levelFiles_;
};

}  // namespace tiedown
