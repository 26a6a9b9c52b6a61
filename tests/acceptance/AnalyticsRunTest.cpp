// What the shipped scene leaves in the data folder for analytics, read back as a QA script
// would read it with jq: every line one JSON object.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Game.h"
#include "JsonLines.h"
#include "TempDir.h"
#include "app/ShippedGame.h"
#include "monetisation/AnalyticsManager.h"

namespace tiedown {
namespace {

using test::JsonLines;

using Json = nlohmann::ordered_json;

std::vector<std::string> Field(const std::vector<Json>& lines, const char* key) {
  std::vector<std::string> values;
  for (const Json& line : lines) values.push_back(line.value(key, std::string("-")));
  return values;
}

// The shipped assets with a fresh data folder of the test's own.
class AnalyticsRunTest : public ::testing::Test, protected test::ShippedGameFolder {};

TEST_F(AnalyticsRunTest, TheShippedSceneNamesEveryEvent) {
  Game game(Options());
  ASSERT_TRUE(game.Load().Ok());
  game.Frames(1);
  for (const auto& member : EnumTable<AnalyticsEvent>::members) {
    if (member.value == AnalyticsEvent::None) continue;
    EXPECT_FALSE(AnalyticsManager::Instance()->GetEventName(member.value).empty()) << member.name;
  }
  game.Quit();
}

// A release build's run: events reach the files on the level flush, on pause and on quit.
TEST_F(AnalyticsRunTest, AReleaseRunLeavesParseableLinesInTheOrderSent) {
  Game game(Options());
  game.GetServices().app.developmentBuild = false;
  ASSERT_TRUE(game.Load().Ok());
  game.Frames(2);
  const auto analyticsFile = data.Path() / "analytics.jsonl";
  AnalyticsManager::Instance()->SendEvent(AnalyticsEvent::LevelStart,
                                          EventParameters{{"level", 1}, {"level_count", 1}, {"level_loop", 0}, {"level_random", 0}});
  EXPECT_EQ(JsonLines(analyticsFile).size(), 1u) << "a level report is written at once";
  AnalyticsManager::Instance()->SendEvent(AnalyticsEvent::VideoAdsWatch,
                                          EventParameters{{"ad_type", "rewarded"}, {"result", "watched"}});
  EXPECT_EQ(JsonLines(analyticsFile).size(), 1u) << "other events wait in the buffer";
  game.AppPause(true);
  EXPECT_EQ(JsonLines(analyticsFile).size(), 2u) << "going to the background writes the buffer";
  game.AppPause(false);
  game.Frames(2);
  AnalyticsManager::Instance()->SendEvent(AnalyticsEvent::RateUs);
  game.Quit();

  const std::vector<Json> analytics = JsonLines(analyticsFile);
  EXPECT_EQ(Field(analytics, "event"), (std::vector<std::string>{"level_start", "video_ads_watch", "rate_us"}));
  ASSERT_EQ(analytics.size(), 3u);
  EXPECT_EQ(analytics[0]["parameters"].dump(), R"({"level":1,"level_count":1,"level_loop":0,"level_random":0})");
  EXPECT_FALSE(analytics[2].contains("parameters"));

  const std::vector<Json> appEvents = JsonLines(data.Path() / "app-events.jsonl");
  EXPECT_EQ(Field(appEvents, "type"),
            (std::vector<std::string>{"initialise", "activation", "event", "event", "activation", "event"}));
  EXPECT_EQ(Field(appEvents, "event"),
            (std::vector<std::string>{"-", "-", "level_start", "video_ads_watch", "-", "rate_us"}));
}

}  // namespace
}  // namespace tiedown
