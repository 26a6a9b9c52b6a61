/*
 * Checks that setting a time scale ignores non-finite values, clamps negative ones to 0 and
 * accepts even the largest float, first on a bare clock and then through a running world.
 */
#include "platform/scene/Time.h"

#include <gtest/gtest.h>

#include <limits>

#include "TestWorld.h"

namespace tiedown {
namespace {

TEST(TimeTest, ANonFiniteTimeScaleIsIgnoredAndTheOldOneKept) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    float before;
    float set;
    float after;
  };
  const Case cases[] = {
      {"NaN", 0.5f, nan, 0.5f},
      {"infinity", 2, inf, 2},
      {"minus infinity is not clamped to 0", 1, -inf, 1},
      {"a negative scale is 0", 1, -3, 0},
      {"the largest float is a scale like any other", 1, std::numeric_limits<float>::max(),
       std::numeric_limits<float>::max()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Time time;
    time.SetTimeScale(c.before);
    time.SetTimeScale(c.set);
    EXPECT_EQ(time.TimeScale(), c.after);
  }

  test::TestWorld world;
  world.time().SetTimeScale(0.5f);
  world.time().SetTimeScale(nan);
  // Four frames of 0.25 at scale 0.5 add up to 0.5; a NaN scale let through would turn the sum
  // into NaN.
  world.Frames(4, 0.25f);
  EXPECT_DOUBLE_EQ(world.time().TimeSinceStart(), 0.5);
}

}  // namespace
}  // namespace tiedown
