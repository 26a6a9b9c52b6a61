#include "platform/math/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace tiedown {
namespace {

// A seeded run must repeat on every standard library and after every change that is not meant
// to change it: these values pin the mapping from the engine's output to each range.
TEST(RandomTest, ASeededSequenceIsPinned) {
  Random random(42);
  std::vector<int> indices;
  for (int i = 0; i < 6; ++i) indices.push_back(random.Index(10));
  EXPECT_EQ(indices, (std::vector<int>{7, 6, 7, 1, 9, 0}));
  std::vector<int> ints;
  for (int i = 0; i < 4; ++i) ints.push_back(random.RangeInt(-1000, 1000));
  EXPECT_EQ(ints, (std::vector<int>{149, -254, -452, -220}));
  EXPECT_EQ(random.RangeInclusive(0, 1), 0x1.95c202p-7f);
  EXPECT_EQ(random.RangeInclusive(0, 1), 0x1.0c2324p-1f);
  EXPECT_EQ(random.RangeInclusive(1, 0), 0x1.5edbe2p-1f);
  EXPECT_EQ(random.RangeInt(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()), 589862830);

  random.Seed(42);
  EXPECT_EQ(random.Index(10), 7) << "seeding again starts the sequence again";
}

TEST(RandomTest, DrawsStayInRangeAndReachEveryValue) {
  Random random(3);
  std::set<int> small;
  for (int i = 0; i < 500; ++i) small.insert(random.RangeInt(2, -2));
  EXPECT_EQ(small, (std::set<int>{-2, -1, 0, 1, 2}));

  // The widest ranges: the span of every int, and float bounds whose difference overflows.
  const int lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
  const float widest = std::numeric_limits<float>::max();
  for (int i = 0; i < 1000; ++i) {
    const int n = random.Index(highest);
    EXPECT_TRUE(n >= 0 && n < highest);
    const float f = random.RangeInclusive(-widest, widest);
    EXPECT_TRUE(std::isfinite(f) && f >= -widest && f <= widest) << f;
  }
  EXPECT_EQ(random.RangeInt(lowest, lowest), lowest);
  EXPECT_EQ(random.Index(0), 0);
  EXPECT_EQ(random.Index(-4), 0);
  EXPECT_EQ(random.Index(1), 0);
}

// A span of two thirds of 2^32 shows the bias of a modulo at once: the lower half of the range
// would come up twice as often as the upper half.
TEST(RandomTest, IntegersAreUnbiased) {
  Random random(9);
  const int lowest = std::numeric_limits<int>::min();
  const int highest = lowest + 2863311530;  // a span of 2863311531, about 2^33 / 3
  const int middle = lowest + 1431655765;
  int low = 0;
  const int draws = 60000;
  for (int i = 0; i < draws; ++i) low += random.RangeInt(lowest, highest) < middle ? 1 : 0;
  EXPECT_NEAR(low, draws / 2, draws / 50);  // about 10 standard deviations; a modulo gives 2/3
}

}  // namespace
}  // namespace tiedown
