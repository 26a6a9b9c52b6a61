#include "gameplay/FloatRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/math/Random.h"

namespace tiedown {
namespace {

// Bounds one float step apart: every draw is one of the two, and both come up, so both
// bounds are reachable; reversed bounds behave as if swapped.
TEST(FloatRangeTest, DrawsIncludeBothBoundsInEitherOrder) {
  const float low = 1.0f;
  const float high = std::nextafter(low, 2.0f);
  for (FloatRange range : {FloatRange{low, high}, FloatRange{high, low}}) {
    Random random(7);
    std::set<float> seen;
    for (int i = 0; i < 200; ++i) seen.insert(range.RandomInRange(random));
    EXPECT_EQ(seen, (std::set<float>{low, high}));
  }
}

TEST(FloatRangeTest, StaysWithinWideBoundsAndReturnsEqualBoundsAsTheyAre) {
  Random random(11);
  const FloatRange range{-3, 8};
  for (int i = 0; i < 1000; ++i) {
    const float v = range.RandomInRange(random);
    EXPECT_GE(v, -3);
    EXPECT_LE(v, 8);
  }
  EXPECT_EQ((FloatRange{2.5f, 2.5f}.RandomInRange(random)), 2.5f);
}

}  // namespace
}  // namespace tiedown
