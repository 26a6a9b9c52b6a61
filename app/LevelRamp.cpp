/*
 * Turns per-level solver figures, given in play order, into ramp failures and a printable summary.
 * Both methods are const and keep no state between calls; Breaks carries a running maximum of
 * ropes and a running minimum of share through a single pass.
 */
#include "LevelRamp.h"

#include <algorithm>
#include <cstdio>

namespace tiedown {

std::vector<std::string> LevelRamp::Breaks(const std::vector<Step>& levels) const {
  std::vector<std::string> breaks;
  const std::size_t lastThird = LastThirdFrom(levels.size());
  double lowest = 1.0;
  int mostRopes = 0;
  char line[320];
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const Step& s = levels[i];
    const int number = static_cast<int>(i) + 1;
    // An unwinnable level leaves both running figures alone but still counts in the numbering and
    // in where the last third starts.
    if (s.fewestRopes < 0) continue;
    if (s.fewestRopes < mostRopes) {
      std::snprintf(line, sizeof line, "%s: level %d is won with %d rope(s), after a level that needs %d", s.file.c_str(),
                    number, s.fewestRopes, mostRopes);
      breaks.push_back(line);
    }
    // With 10 levels lastThird is 7, so levels 8 to 10 are tested; with fewer than three levels
    // none are.
    if (i >= lastThird && s.fewestRopes < kRopesAtTheEnd) {
      std::snprintf(line, sizeof line, "%s: level %d is in the last third (from level %zu) and is won with %d rope(s), fewer than %d",
                    s.file.c_str(), number, lastThird + 1, s.fewestRopes, kRopesAtTheEnd);
      breaks.push_back(line);
    }
    // Comparing with the lowest share stops small rises from adding up: after 0.20 with tolerance
    // 0.05, 0.24 passes, yet a following 0.28 is reported.
    if (i > 0 && s.share > lowest + tolerance_) {
      std::snprintf(line, sizeof line, "%s: level %d is easier than the levels before: winning share %.3f, above the lowest before (%.3f) by more than %.2f",
                    s.file.c_str(), number, s.share, lowest, tolerance_);
      breaks.push_back(line);
    }
    mostRopes = std::max(mostRopes, s.fewestRopes);
    lowest = std::min(lowest, s.share);
  }
  return breaks;
}

std::vector<std::string> LevelRamp::Summary(const std::vector<Step>& levels) const {
  std::vector<std::string> lines;
  if (levels.empty()) return lines;
  std::string ropes = "ramp: fewest ropes to win";
  for (std::size_t i = 0; i < levels.size();) {
    // Groups neighbours with equal counts: 1, 1, 2 prints "1 on levels 1-2, 2 on level 3".
    std::size_t end = i;
    while (end + 1 < levels.size() && levels[end + 1].fewestRopes == levels[i].fewestRopes) ++end;
    ropes += i ? ", " : " ";
    ropes += std::to_string(levels[i].fewestRopes);
    ropes += end > i ? " on levels " : " on level ";
    ropes += std::to_string(i + 1);
    if (end > i) {
      ropes += '-';
      ropes += std::to_string(end + 1);
    }
    // The only advance of the loop, jumping past the whole group.
    i = end + 1;
  }
  lines.push_back(ropes + " (at least " + std::to_string(kRopesAtTheEnd) + " from level " +
                  std::to_string(LastThirdFrom(levels.size()) + 1) + ")");
  std::string shares = "ramp: winning share by level";
  char figure[32];
  for (const Step& s : levels) {
    std::snprintf(figure, sizeof figure, " %.3f", s.share);
    shares += figure;
  }
  std::snprintf(figure, sizeof figure, "%.2f", tolerance_);
  lines.push_back(shares + " (each at most " + figure + " above the lowest before it)");
  return lines;
}

}  // namespace tiedown
