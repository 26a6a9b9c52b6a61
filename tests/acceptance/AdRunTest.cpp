// A whole headless run with ads: three levels played through the messages the game sends (a
// pick-up's GameStart, the truck's Victory, the victory window's Next button), with the timer
// rule, full-screen ads closing themselves, and what analytics.jsonl holds afterwards.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessRunner.h"
#include "HeadlessScript.h"
#include "app/ShippedGame.h"
#include "platform/log/CapturingLogSink.h"
#include "platform/store/IKeyValueStore.h"

namespace tiedown {
namespace {

TEST(AdRunTest, ThreeLevelsOnTheTimerRuleShowAnInterstitialAfterTheFirstAndTheThird) {
  test::ShippedGameFolder folder;
  Game::Options options = folder.Options();
  const std::string key(86, 'K');
  options.environment = [&](const char* name) -> const char* {
    return std::string(name) == "TIEDOWN_AD_SDK_KEY" ? key.c_str() : nullptr;
  };
  // One injected failure of each kind on the way: the run must play on regardless.
  options.adSettings = {{"autoClose", "true"}, {"interstitialCloseDelay", "2"}, {"interstitialLoadFailures", "1"}};
  Game game(options);
  game.GetServices().app.developmentBuild = false;
  CapturingLogSink log;
  game.GetServices().log.AddSink(log);
  ASSERT_TRUE(game.Load().Ok());
  // 35 s of play per level: past the first 30 s frequency, then 35 + 35 past the regular 60.
  std::string steps = R"({"frames": 2})";
  for (int level = 0; level < 3; ++level)
    steps += R"(, {"send": "GameStart"}, {"seconds": 35}, {"send": "Victory"}, {"seconds": 2},
                {"click": "VictoryNext"}, {"seconds": 4})";
  auto script = HeadlessScript::ParseText(R"({"steps": [)" + steps + "]}", "ads.json");
  ASSERT_TRUE(script.Ok()) << script.ErrorMessage();
  auto ran = RunHeadlessScript(game, script.Value(), "ads.json");
  ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage();
  EXPECT_EQ(game.GetServices().store->GetInt("Level"), 4) << "three wins";
  game.GetServices().log.RemoveSink(log);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(log.Count(LogLevel::Info, "Ad SDK: showing test interstitial"), 2);
  EXPECT_EQ(log.Count(LogLevel::Info, "Full-screen ad closed: game resumed"), 2);

  std::vector<std::string> events, adLines;
  std::istringstream in(test::ReadFile(folder.data.Path() / "analytics.jsonl"));
  for (std::string line; std::getline(in, line);) {
    const auto json = nlohmann::ordered_json::parse(line);
    const std::string event = json["event"];
    events.push_back(event);
    if (event.starts_with("video_ads")) adLines.push_back(event + " " + json["parameters"].dump());
  }
  const std::string available = R"(video_ads_available {"ad_type":"interstitial","result":"success","placement":"ad_on_replay"})";
  const std::string started = R"(video_ads_started {"ad_type":"interstitial","result":"start","placement":"ad_on_replay"})";
  const std::string watched = R"(video_ads_watch {"ad_type":"interstitial","result":"watched","placement":"ad_on_replay"})";
  const std::vector<std::string> expected{
      R"(video_ads_watch {"ad_type":"banner","result":"watched","placement":"bottom_banner"})",
      available, started, watched, available, started, watched};
  EXPECT_EQ(adLines, expected);
  EXPECT_EQ(std::count(events.begin(), events.end(), "level_finish"), 3);
}

}  // namespace
}  // namespace tiedown
