#pragma once

#include <string>
#include <vector>

namespace tiedown {

/// The difficulty ramp the solver's figures must show along the play order. The fewest ropes
/// that win never falls from one level to the next and is at least three on every level of the
/// last third; the winning share (winning assignments over playable ones) never rises more than
/// `tolerance` above the lowest share of the levels before, so the levels get no easier than
/// the hardest one already played, give or take the tolerance.
class LevelRamp {
 public:
  struct Step {
    std::string file;
    int fewestRopes = -1;  // -1: nothing wins (reported elsewhere; ignored here)
    double share = 0;
  };

  static constexpr int kRopesAtTheEnd = 3;

  explicit LevelRamp(double tolerance) : tolerance_(tolerance) {}

  /// One line per break of the ramp, naming the level and the figures that break it.
  std::vector<std::string> Breaks(const std::vector<Step>& levels) const;
  /// The ramp in a few lines: where each rope count starts and how the share falls.
  std::vector<std::string> Summary(const std::vector<Step>& levels) const;
  /// 0-based position of the first level of the last third.
  static std::size_t LastThirdFrom(std::size_t count) { return count - count / 3; }

 private:
  double tolerance_;
};

}  // namespace tiedown
