#include "platform/analytics/EventParameters.h"

#include <gtest/gtest.h>

namespace tiedown {
namespace {

// The order of first setting is the order every service and the log line show.
TEST(EventParameters, SettingAKeyAgainReplacesItsValueWhereItStands) {
  EventParameters p{{"level", 3}, {"result", "win"}};
  p.Set("level", "three").Set("time", 12);
  ASSERT_EQ(p.Size(), 3u);
  EXPECT_EQ(p.Entries()[0], (EventParameters::Entry{"level", std::string("three")}));
  EXPECT_EQ(p.Entries()[2].first, "time");
  EXPECT_EQ(TextOf(*p.Find("time")), "12");
  EXPECT_EQ(p.Find("missing"), nullptr);
  EXPECT_EQ(TextOf(EventValue(std::int64_t{-4})), "-4");
}

}  // namespace
}  // namespace tiedown
