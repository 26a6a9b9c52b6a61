// The ramp over the solver's figures: each rule breaks on the level that breaks it, and only there.
#include "LevelRamp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tiedown {
namespace {

struct Case {
  const char* what;
  std::vector<int> fewest;
  std::vector<double> shares;
  std::vector<std::string> breaks;  // "level N" each break must name, in order; empty: a sound ramp
};

std::vector<LevelRamp::Step> Steps(const Case& c) {
  std::vector<LevelRamp::Step> steps;
  for (std::size_t i = 0; i < c.fewest.size(); ++i)
    steps.push_back({"level_" + std::to_string(i + 1) + ".json", c.fewest[i], c.shares[i]});
  return steps;
}

TEST(LevelRampTest, BreaksOnlyOnTheLevelsThatBreakIt) {
  const Case cases[] = {
      {"a sound ramp, ties and a rise within the tolerance", {1, 1, 2, 3}, {0.5, 0.25, 0.29, 0.03}, {}},
      {"fewer ropes after a level that needed more", {1, 2, 1, 3}, {0.5, 0.2, 0.2, 0.03}, {"level 3 is won with 1"}},
      {"the last third needs three ropes", {1, 2, 2, 3, 2, 3}, {0.5, 0.2, 0.1, 0.03, 0.03, 0.02},
       {"level 5 is won with 2 rope(s), after", "level 5 is in the last third (from level 5)"}},
      // Against the lowest share before, not just the level before: 0.18 after 0.25 is a fall,
      // but it is still 0.08 above the 0.10 of level 2.
      {"easier than the hardest level before", {1, 1, 1, 3}, {0.5, 0.1, 0.25, 0.18},
       {"level 3 is easier than the levels before", "level 4 is easier than the levels before"}},
      {"a level nothing wins takes no part", {1, -1, 1, 3}, {0.5, 0.0, 0.3, 0.03}, {}},
  };
  const LevelRamp ramp(0.05);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto breaks = ramp.Breaks(Steps(c));
    ASSERT_EQ(breaks.size(), c.breaks.size()) << (breaks.empty() ? "" : breaks.front());
    for (std::size_t i = 0; i < breaks.size(); ++i) EXPECT_NE(breaks[i].find(c.breaks[i]), std::string::npos) << breaks[i];
  }
}

TEST(LevelRampTest, SummaryNamesWhereEachRopeCountStarts) {
  const auto lines = LevelRamp(0.05).Summary(Steps({"", {1, 1, 2, 3, 3, 3}, {0.5, 0.3, 0.14, 0.03, 0.02, 0.01}, {}}));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "ramp: fewest ropes to win 1 on levels 1-2, 2 on level 3, 3 on levels 4-6 (at least 3 from level 5)");
  EXPECT_EQ(lines[1], "ramp: winning share by level 0.500 0.300 0.140 0.030 0.020 0.010 (each at most 0.05 above the lowest before it)");
}

}  // namespace
}  // namespace tiedown
