#include "platform/render/QualityGovernor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <string>

namespace tiedown {
namespace {

using Costs = std::array<double, QualityGovernor::kSteps>;

// Ten minutes at 60 frames a second on machines of every speed: it settles on the best step
// whose frames fit the 16.7 ms budget, gets there by stepping down one step at a time, and a
// step just out of reach is retried ever more rarely rather than every few seconds.
TEST(QualityGovernorTest, SettlesOnTheBestStepThatFitsTheBudgetWithoutSwinging) {
  const struct {
    const char* machine;
    Costs ms;  // lowest step first
    int settles;
    int mostChanges;
  } cases[] = {
      {"a GPU", {2, 2.5, 3, 3.5, 5}, 4, 0},
      {"full quality just fits", {8, 9, 10, 14, 16.5}, 4, 0},
      {"software GL, even the lowest step is late", {22, 30, 40, 60, 95}, 0, 4},
      {"the middle fits, without room above", {9, 12, 15, 19, 30}, 2, 2},
      // Room at step 3 (10 ms < 70 % of the budget) tempts it up into step 4, which is late:
      // tried after 4 s, 8 s, 16 s and so on, up to every 4 minutes.
      {"room below a step that does not fit", {5, 7, 9, 10, 25}, 3, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.machine);
    QualityGovernor governor;
    int changes = 0, downs = 0, framesAtSettled = 0;
    constexpr int kFrames = 60 * 600;
    for (int frame = 0; frame < kFrames; ++frame) {
      const int before = governor.Step();
      if (governor.FrameTook(c.ms[static_cast<std::size_t>(before)] / 1e3)) {
        ++changes;
        if (governor.Step() < before) ++downs;
        EXPECT_EQ(std::abs(governor.Step() - before), 1) << "one step at a time";
      }
      if (governor.Step() == c.settles) ++framesAtSettled;
    }
    EXPECT_EQ(governor.Step(), c.settles);
    EXPECT_LE(changes, c.mostChanges);
    EXPECT_GT(framesAtSettled, kFrames * 95 / 100);
  }
}

// A load that comes and goes: a heavy stretch brings it down, and it climbs back to the full
// look once frames have room again; a single long stall, or frames late for less than the
// late count, change nothing.
TEST(QualityGovernorTest, FollowsTheLoadDownAndBackUpButIgnoresShortStalls) {
  const struct {
    const char* load;
    std::function<double(int frame)> ms;  // at full quality; each step down saves a quarter
    int lowestStep;
    int finalStep;
  } cases[] = {
      {"steady", [](int) { return 6.0; }, 4, 4},
      {"one stall of a second", [](int f) { return f == 300 ? 1000.0 : 6.0; }, 4, 4},
      {"late for six frames", [](int f) { return f >= 300 && f < 306 ? 40.0 : 6.0; }, 4, 4},
      {"a heavy stretch of ten seconds", [](int f) { return f >= 300 && f < 900 ? 30.0 : 6.0; }, 2, 4},
      {"heavy from the middle on", [](int f) { return f >= 1800 ? 30.0 : 6.0; }, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.load);
    QualityGovernor governor;
    int lowest = governor.Step();
    for (int frame = 0; frame < 3600; ++frame) {
      const double saved = 1 - 0.25 * (QualityGovernor::kSteps - 1 - governor.Step());
      governor.FrameTook(c.ms(frame) * saved / 1e3);
      lowest = std::min(lowest, governor.Step());
    }
    EXPECT_EQ(lowest, c.lowestStep);
    EXPECT_EQ(governor.Step(), c.finalStep);
  }
}

// The steps run from the least work to the full look, which is what a renderer draws by
// default; each step does no less work than the one below it in every respect.
TEST(QualityGovernorTest, TheLadderRisesToTheFullLookAndTheSummarySaysWhereItIs) {
  EXPECT_EQ(QualityGovernor::QualityOf(QualityGovernor::kSteps - 1), RenderQuality{});
  for (int step = 1; step < QualityGovernor::kSteps; ++step) {
    SCOPED_TRACE(step);
    const RenderQuality& below = QualityGovernor::QualityOf(step - 1);
    const RenderQuality& q = QualityGovernor::QualityOf(step);
    EXPECT_NE(q, below);
    EXPECT_GE(q.samples, below.samples);
    EXPECT_GE(q.shadowTaps, below.shadowTaps);
    EXPECT_GE(q.shadowMapSize, below.shadowMapSize);
    EXPECT_GE(q.renderScale, below.renderScale);
  }
  QualityGovernor governor;
  EXPECT_EQ(governor.Summary(), "0.0 ms \xC2\xB7 quality 5/5");
  for (int i = 0; i < 20; ++i) governor.FrameTook(0.05);
  EXPECT_EQ(governor.Step(), 3);
  EXPECT_EQ(governor.Summary(), "50.0 ms \xC2\xB7 quality 4/5");
}

}  // namespace
}  // namespace tiedown
