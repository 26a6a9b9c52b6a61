// The ad manager on the shipped scene and the real frame loop, with the local test-mode SDK
// driven by its settings: consent, pacing, back-off, rewarded outcomes, removed ads, the
// rewarded-ad button, the privacy link, and the key kept out of everything a run leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Game.h"
#include "HeadlessRunner.h"
#include "HeadlessScript.h"
#include "app/ShippedGame.h"
#include "core/EventManager.h"
#include "data/DataManager.h"
#include "monetisation/AdManager.h"
#include "platform/app/IUrlOpener.h"
#include "platform/log/CapturingLogSink.h"
#include "platform/ui/UiButton.h"
#include "monetisation/ButtonRewardedAdCheck.h"
#include "ui/UIManager.h"
#include "ui/Window.h"

namespace tiedown {
namespace {

// 4 + 78 + 4 makes 86 characters, a length the key check accepts.
// AMalformedKeyIsOneWarningAndTheGamePlaysOnWithoutAds drops the first character to get a key that
// is refused, so a change of length here alters that test too.
const std::string kKey = "k3Y-" + std::string(78, 'q') + "_end";

using Settings = std::vector<std::pair<std::string, std::string>>;

// The shipped game on a fresh data folder, as a release build (analytics on) with a valid key.
struct AdRun {
  // Builds the game without loading it, so a test can still provide services or run the start-up
  // steps itself. A dataDir replaces the folder's own data path; AdReports reads the folder's own
  // path, so it does not see the reports of such a run.
  explicit AdRun(Settings adSettings = {}, std::string key = kKey,
                 const std::filesystem::path* dataDir = nullptr) {
    Game::Options options = folder.Options();
    if (dataDir) options.dataDir = *dataDir;
    options.adSettings = std::move(adSettings);
    environment["TIEDOWN_AD_SDK_KEY"] = std::move(key);
    // A name missing from the map reads as unset, whatever the real process environment holds. The
    // pointer returned goes into the map's string and the lambda keeps `this`, so an AdRun must
    // stay where it was built.
    options.environment = [this](const char* name) -> const char* {
      auto it = environment.find(name);
      return it == environment.end() ? nullptr : it->second.c_str();
    };
    game = std::make_unique<Game>(options);
    game->GetServices().app.developmentBuild = false;
    // Attached once the game exists, so lines logged by the Game constructor are not captured,
    // while those from Load onwards are.
    game->GetServices().log.AddSink(log);
  }
  ~AdRun() {
    // Quit comes first so that what shutting down logs still reaches the sink. Some tests quit the
    // game themselves, so this may be the second call.
    game->Quit();
    game->GetServices().log.RemoveSink(log);
  }
  // A failed ASSERT returns from this helper only; the test that called it runs on.
  void Load() { ASSERT_TRUE(game->Load().Ok()); }
  // Managers are reached through a static Instance, so keep one AdRun alive at a time: a test that
  // needs two launches ends the first in its own block.
  AdManager& Ads() { return AdManager::Instance().Get(); }
  LocalAdSdk& Sdk() { return *game->AdSdk(); }
  void Send(Message m) { EventManager::Instance()->Event(m); }
  void Seconds(double s) { game->Seconds(s); }
  // Null means the SDK holds no unit of that format, which tells "never requested" apart from
  // "requested but not filled".
  const LocalAdSdk::Unit* Unit(LocalAdSdk::Format format) {
    for (const auto& u : Sdk().Units())
      if (u.format == format) return &u;
    return nullptr;
  }
  // Zero covers a format without a unit too, so tests can compare counts before anything has been
  // requested.
  int Loads(LocalAdSdk::Format format) {
    const auto* u = Unit(format);
    return u ? u->loads : 0;
  }
  bool PrivacyWindowOpen() {
    return UIManager::Instance()->GetWindow(WindowType::PrivacyPolicy)->GetSceneObject().IsActiveSelf();
  }
  /// Every ad report written so far, "event ad_type=... result=... [placement=...]", keys as written.
  std::vector<std::string> AdReports() {
    // Reports may still be waiting in memory; without the flush the file could lack the latest
    // ones.
    game->GetServices().analytics.Flush();
    std::vector<std::string> reports;
    std::istringstream in(test::ReadFile(folder.data.Path() / "analytics.jsonl"));
    for (std::string line; std::getline(in, line);) {
      // The ordered parser keeps the keys as they stand in the line, so comparing the resulting
      // text checks the order of the parameters as well as their values.
      const auto json = nlohmann::ordered_json::parse(line);
      const std::string event = json["event"];
      if (!event.starts_with("video_ads")) continue;
      std::string text = event;
      // Each parameter must be a JSON string: get throws on a number or a boolean, which fails the
      // test.
      for (const auto& [k, v] : json["parameters"].items()) text += " " + k + "=" + v.get<std::string>();
      reports.push_back(text);
    }
    return reports;
  }
  bool Active(const char* name) { return game->GetScene().Find(name)->IsActiveSelf(); }
  /// A player's tap where the screen shows the object: a press in one frame, the release in the next.
  void Click(const char* name) {
    // The position is worked out anew for each click, because windows and their controls move and
    // open between clicks.
    auto at = game->Ui().ScreenCenterOf(game->GetScene(), *game->GetScene().Find(name));
    ASSERT_TRUE(at) << name;
    Click(*at);
  }
  void Click(Vec2 at) {
    game->GetServices().input.PointerDown(at);
    game->Frames(1);
    // The release has been through a frame when this returns, so callers check the effect of the
    // click straight away.
    game->GetServices().input.PointerUp(at);
    game->Frames(1);
  }
  /// Starts the game and lets the SDK start and fill (defaults: 1 s start, 0.5 s loads).
  void StartAndFill() {
    // The start at 1 s and the load of 0.5 s end at 1.5 s, which leaves half a second to spare.
    // Where consent is still missing the SDK has started by then but nothing is filled.
    Load();
    Seconds(2);
  }

  // Members are destroyed in reverse order, so the game goes first, while the folder, the
  // environment and the log it uses still exist. Keep `game` last.
  test::ShippedGameFolder folder;
  std::map<std::string, std::string> environment;
  CapturingLogSink log;
  std::unique_ptr<Game> game;
};

using Format = LocalAdSdk::Format;

TEST(AdManagerTest, NoAdIsRequestedUntilConsentIsGivenOrNotNeeded) {
  const struct {
    const char* name;
    bool rulesApply;
    bool agree;
  } cases[] = {{"needed and given", true, true}, {"needed and refused", true, false}, {"not needed", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The setting is the SDK's answer on whether consent rules apply to this player; the privacy
    // window is expected to open exactly when it is true.
    AdRun run(Settings{{"consentRulesApply", c.rulesApply ? "true" : "false"}});
    run.StartAndFill();
    EXPECT_EQ(run.PrivacyWindowOpen(), c.rulesApply);
    if (c.rulesApply) {
      // A long wait, so that a request made late or by a retry would show up as a unit too.
      run.Seconds(30);
      EXPECT_TRUE(run.Sdk().Units().empty()) << "nothing requested while consent is missing";
      EXPECT_FALSE(run.Ads().active);
      EXPECT_FALSE(run.Ads().IsRewardedAdReady());
    }
    if (c.agree) {
      run.Send(Message::PrivacyPolicyAgreed);
      // One second covers the default 0.5 s load that the consent sets off, so the readiness
      // checks below hold.
      run.Seconds(1);
      EXPECT_FALSE(run.PrivacyWindowOpen());
      EXPECT_TRUE(run.Sdk().HasUserConsent());
    }
    // Of the three cases only "needed and refused" gives false: rules apply and nobody agreed.
    // Every expectation after this line follows from this one value.
    const bool adsFlow = !c.rulesApply || c.agree;
    EXPECT_EQ(run.Sdk().BannerVisible(), adsFlow);
    EXPECT_EQ(run.Ads().IsRewardedAdReady(), adsFlow);
    EXPECT_EQ(run.Loads(Format::Interstitial), adsFlow ? 1 : 0);
    for (const auto& u : run.Sdk().Units()) EXPECT_EQ(u.loadsBeforeConsent, 0) << u.id;
    // The banner reports itself as soon as it shows. The interstitial and the rewarded ad are
    // loaded but not shown, so they add no report.
    EXPECT_EQ(run.AdReports(), adsFlow ? std::vector<std::string>{"video_ads_watch ad_type=banner result=watched placement=bottom_banner"}
                                       : std::vector<std::string>{});
  }
}

TEST(AdManagerTest, ConsentGivenOnAnEarlierLaunchIsNotAskedAgain) {
  // Declared outside the block so that the folder, and the consent stored in it, outlasts the
  // first run.
  test::TempDir data;
  {
    // The first run ends with this block, which quits the game before the second one opens the
    // same data folder.
    AdRun first(Settings{{"consentRulesApply", "true"}}, kKey, &data.Path());
    first.StartAndFill();
    first.Send(Message::PrivacyPolicyAgreed);
  }
  AdRun second(Settings{{"consentRulesApply", "true"}}, kKey, &data.Path());
  second.StartAndFill();
  EXPECT_FALSE(second.PrivacyWindowOpen());
  EXPECT_TRUE(second.Ads().IsRewardedAdReady());
}

TEST(AdManagerTest, ConsentRecordedBeforeStartUpLoadsOnceTheSdkStarts) {
  AdRun run(Settings{{"consentRulesApply", "true"}, {"startDelay", "3"}});
  run.Load();
  // Two frames take the game past its start-up but stay far short of the 3 s the SDK needs, so the
  // consent arrives before the SDK is up.
  run.game->Frames(2);
  run.Send(Message::PrivacyPolicyAgreed);
  run.Seconds(1);
  EXPECT_TRUE(run.Ads().active);
  EXPECT_TRUE(run.Sdk().Units().empty()) << "not before the SDK has started";
  // About 4 s have passed in all: past the start at 3 s and the load that ends at 3.5 s.
  run.Seconds(3);
  // Exactly one load: the consent and the SDK's start both clear the way for ads, but only the
  // later of the two may request them.
  EXPECT_EQ(run.Loads(Format::Rewarded), 1);
  EXPECT_FALSE(run.PrivacyWindowOpen());
}

// The counting rule over the three qualifying messages: the start-up Home is not counted, and a
// restart counts twice (GameRestart and the Home it brings).
TEST(AdManagerTest, TheCountRuleShowsEveryThirdQualifyingMessageAndWaitsWhenNoneIsReady) {
  // Ads close themselves after 0.5 s, so the waits of 2 s below cover both the close and the 0.5 s
  // reload that follows it.
  AdRun run(Settings{{"autoClose", "true"}, {"interstitialCloseDelay", "0.5"}});
  run.StartAndFill();
  AdManager& ads = run.Ads();
  // Tests that leave this field alone run on the timer rule, so the count rule has to be chosen
  // here.
  ads.interstitialAdShowType = InterstitialAdShowType::GameplayLaunchCount;
  EXPECT_EQ(ads.interstitialCount, 0) << "the start-up Home";
  run.Send(Message::GameRestart);
  EXPECT_EQ(ads.interstitialCount, 2);
  EXPECT_FALSE(run.Sdk().FullScreenAdShowing());
  // The restart left the count at 2, so this message makes it 3, the frequency. The ad shows
  // within the call, without a frame in between, and the count goes back to 0.
  run.Send(Message::NextLevel);
  EXPECT_TRUE(run.Sdk().FullScreenAdShowing());
  EXPECT_EQ(ads.interstitialCount, 0);
  run.Seconds(2);
  ASSERT_FALSE(run.Sdk().FullScreenAdShowing()) << "closed itself";
  // The close reloaded one; the next three messages count from 0 again.
  run.Send(Message::Home);
  run.Send(Message::Home);
  EXPECT_FALSE(run.Sdk().FullScreenAdShowing());
  run.Send(Message::NextLevel);
  EXPECT_TRUE(run.Sdk().FullScreenAdShowing());
  run.Seconds(2);
  const auto reports = run.AdReports();
  // The banner reports once for the whole run. Each interstitial adds available, started and
  // watched in that order, and the placement is the same whichever message brought it up.
  const std::vector<std::string> expected{
      "video_ads_watch ad_type=banner result=watched placement=bottom_banner",
      "video_ads_available ad_type=interstitial result=success placement=ad_on_replay",
      "video_ads_started ad_type=interstitial result=start placement=ad_on_replay",
      "video_ads_watch ad_type=interstitial result=watched placement=ad_on_replay",
      "video_ads_available ad_type=interstitial result=success placement=ad_on_replay",
      "video_ads_started ad_type=interstitial result=start placement=ad_on_replay",
      "video_ads_watch ad_type=interstitial result=watched placement=ad_on_replay",
  };
  EXPECT_EQ(reports, expected);
}

TEST(AdManagerTest, ADueInterstitialWithNoneReadyIsReportedAndTriedAgainNextTime) {
  // More failures than the run has time for, so no interstitial is ever ready.
  AdRun run(Settings{{"interstitialLoadFailures", "100"}});
  run.StartAndFill();
  AdManager& ads = run.Ads();
  ads.interstitialAdShowType = InterstitialAdShowType::GameplayLaunchCount;
  // Counts run 1, 2, 3, 4. The third message reaches the frequency of 3 and finds no ad; the
  // fourth is still due because the count was kept and 4 is also enough.
  for (int i = 0; i < 4; ++i) run.Send(Message::NextLevel);
  EXPECT_EQ(ads.interstitialCount, 4) << "nothing was reset";
  const std::string missing = "video_ads_available ad_type=interstitial result=not_available placement=ad_on_replay";
  const auto reports = run.AdReports();
  EXPECT_EQ(std::count(reports.begin(), reports.end(), missing), 2) << "the third and fourth messages were due";
}

TEST(AdManagerTest, TheTimerRuleCountsOnlyGameplayTimeAndNeedsMoreThanTheFrequency) {
  AdRun run(Settings{{"autoClose", "true"}, {"interstitialCloseDelay", "0.5"}});
  run.StartAndFill();
  AdManager& ads = run.Ads();
  run.Send(Message::GameRestart);  // counted, not due
  // Longer than the first frequency of 30 s, so menu time counted by mistake would be plain to
  // see.
  run.Seconds(40);
  EXPECT_FLOAT_EQ(ads.interstitialTimer, 0) << "menu time does not count";
  run.Send(Message::GameStart);
  run.Seconds(10);
  // The tolerance of 0.05 s is three frames at 60 a second, room for the frame in which counting
  // starts.
  EXPECT_NEAR(ads.interstitialTimer, 10, 0.05);
  // The boundary itself: equal is not enough.
  ads.interstitialTimer = 30.0f;
  // No frame runs between setting the timer and these messages, so exactly 30.0 is compared with
  // the frequency of 30.
  run.Send(Message::GameOver);
  run.Send(Message::NextLevel);
  EXPECT_FALSE(run.Sdk().FullScreenAdShowing());
  ads.interstitialTimer = 30.1f;
  run.Send(Message::NextLevel);
  EXPECT_TRUE(run.Sdk().FullScreenAdShowing());
  // The first ad is due after 30 s; showing it raises the frequency to 60 for the ads that follow,
  // which is why the next step needs 60.1.
  EXPECT_FLOAT_EQ(ads.interstitialTimeFrequency, 60);
  run.Seconds(2);
  // While a full-screen ad shows the game is paused; it stays paused no longer than the ad.
  ads.interstitialTimer = 60.1f;
  run.Send(Message::Home);
  run.game->Frames(1);
  EXPECT_EQ(run.game->GetScene().GetTime().TimeScale(), 0);
  run.Seconds(2);
  EXPECT_EQ(run.game->GetScene().GetTime().TimeScale(), 1);
  // One pause for each of the two ads shown, so an ad that paused the game twice would be caught.
  EXPECT_EQ(run.log.Count(LogLevel::Info, "Full-screen ad: game paused"), 2);
}

// While an interstitial covers the screen it has the pointer: a tap on the settings button
// under it opens nothing. Closed, the game goes on at the time scale it had before the ad.
// No control of the game sets a scale other than 0 and 1, so the test sets 0.5 on the scene's
// time itself.
TEST(AdManagerTest, AFullScreenAdTakesThePointerAndGivesBackTheTimeScaleItFound) {
  // Without autoClose the ad stays until its close button is pressed, and that button appears only
  // after 2 s.
  AdRun run(Settings{{"interstitialCloseDelay", "2"}});
  run.StartAndFill();
  AdManager& ads = run.Ads();
  ads.interstitialAdShowType = InterstitialAdShowType::GameplayLaunchCount;
  // With a frequency of 1 each qualifying message is due, so a single Home brings the ad.
  ads.interstitialCountFrequency = 1;
  Time& time = run.game->GetScene().GetTime();
  // A scale that is neither 0 nor 1 tells giving back the old value apart from simply setting 1
  // after the ad.
  time.SetTimeScale(0.5f);
  run.Send(Message::Home);
  run.Seconds(0.5);
  ASSERT_TRUE(run.Sdk().FullScreenAdShowing());
  EXPECT_EQ(time.TimeScale(), 0);
  run.Click("MainMenuSettings");
  run.Seconds(0.5);
  EXPECT_FALSE(run.Active("SettingsWindow")) << "the tap went to the ad";
  EXPECT_TRUE(run.Sdk().FullScreenAdShowing()) << "still counting down, so the tap did not close it either";
  // 0.5 s, two frames of clicking, 0.5 s and now 1.5 s come to just over 2.5 s, past the delay of
  // 2 s. The SDK's countdown goes on although the game's time scale is 0.
  run.Seconds(1.5);
  ASSERT_TRUE(run.Sdk().CloseButton());
  run.Click(run.Sdk().CloseButton()->Center());
  run.game->Frames(1);
  EXPECT_FALSE(run.Sdk().FullScreenAdShowing());
  EXPECT_FALSE(run.Active("SettingsWindow"));
  EXPECT_EQ(time.TimeScale(), 0.5f);
  run.Click("MainMenuSettings");
  EXPECT_TRUE(run.Active("SettingsWindow")) << "with the ad gone the same tap opens the settings";
}

// An SDK that is up and filled before the first frame, as one started by an earlier screen
// may be, still shows nothing on the start-up Home, even with every message due. The test
// runs the creation steps and the SDK's answers before the first frame itself.
TEST(AdManagerTest, TheStartUpHomeNeverShowsAnInterstitialEvenWithOneReady) {
  AdRun run(Settings{{"startDelay", "0"}, {"loadLatency", "0"}});
  run.Load();
  Scene& scene = run.game->GetScene();
  // Taken from the scene, because its fields must be set before the scene's start steps run below.
  auto ads = scene.FindComponent<AdManager>();
  ads->interstitialAdShowType = InterstitialAdShowType::GameplayLaunchCount;
  ads->interstitialCountFrequency = 1;
  scene.Start();
  // Each Advance delivers the answers already due. The loads are requested from within the first
  // one, so it takes a second to complete them.
  run.Sdk().Advance(0);  // initialised: the manager loads its ads
  run.Sdk().Advance(0);  // loaded
  // These two checks make the rest meaningful: if the manager were inactive or had no ad ready,
  // nothing could show on the first Home anyway.
  ASSERT_TRUE(ads->active);
  ASSERT_TRUE(run.Sdk().IsInterstitialReady(ads->interstitialAdUnitId));
  run.game->Frames(1);  // the first frame's Home
  EXPECT_FALSE(run.Sdk().FullScreenAdShowing());
  // With a frequency of 1 a counted Home would have left 1 here or shown an ad, so 0 means the
  // start-up Home was passed over entirely.
  EXPECT_EQ(ads->interstitialCount, 0);
  run.Send(Message::Home);
  EXPECT_TRUE(run.Sdk().FullScreenAdShowing()) << "the next Home is due and shows it";
}

TEST(AdManagerTest, RewardedLoadFailuresRetryAfterTwoFourAndEightSecondsAndASuccessResets) {
  // With no latency each load fails or fills almost at once, so the gaps between loads are the
  // retry delays alone.
  AdRun run(Settings{{"rewardedLoadFailures", "3"}, {"loadLatency", "0"}});
  run.Load();
  run.Seconds(1.05);  // started; the first load fails at once
  EXPECT_EQ(run.Loads(Format::Rewarded), 1);
  // Each check sits just before and just after the next retry is due.
  const struct {
    double wait;
    int loads;
  } steps[] = {{1.9, 1}, {0.2, 2}, {3.8, 2}, {0.2, 3}, {7.8, 3}, {0.2, 4}};
  // The first failure comes at about 1 s, so retries fall due at 3, 7 and 15 s. The checks land at
  // 2.95, 3.15, 6.95, 7.15, 14.95 and 15.15 s.
  for (const auto& s : steps) {
    run.Seconds(s.wait);
    EXPECT_EQ(run.Loads(Format::Rewarded), s.loads) << "after " << run.game->GetScene().GetTime().TimeSinceStart() << " s";
  }
  run.Seconds(0.1);
  EXPECT_TRUE(run.Ads().IsRewardedAdReady());
  // The fourth load filled the ad. Back at 0, a later failure starts again with the two-second
  // delay.
  EXPECT_EQ(run.Ads().rewardedLoadRetryAttempt, 0);
}

TEST(AdManagerTest, RewardedAdsPayOnlyWhenWatchedAndBlockInterstitialsAfterAPayout) {
  const struct {
    const char* name;
    Settings settings;
    bool closeEarly;
    // The one callback that must run: "success" pays the reward, "fail" does not.
    const char* ran;
    std::vector<std::string> reports;
  } cases[] = {
      {"watched", {{"rewardedDuration", "3"}, {"autoClose", "true"}}, false, "success",
       {"video_ads_available ad_type=rewarded result=success placement=revive",
        "video_ads_started ad_type=rewarded result=start placement=revive",
        "video_ads_watch ad_type=rewarded result=watched placement=revive"}},
      {"closed early", {{"rewardedDuration", "30"}}, true, "fail",
       {"video_ads_available ad_type=rewarded result=success placement=revive",
        "video_ads_started ad_type=rewarded result=start placement=revive",
        "video_ads_watch ad_type=rewarded result=canceled placement=revive"}},
      {"display failure", {{"rewardedDisplayFailures", "1"}}, false, "fail",
       {"video_ads_available ad_type=rewarded result=success placement=revive",
        "video_ads_started ad_type=rewarded result=start placement=revive"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AdRun run(c.settings);
    run.StartAndFill();
    // The banner has reported by now; its reports are counted here and cut off below, leaving what
    // the rewarded ad wrote.
    const auto before = run.AdReports().size();
    std::vector<std::string> ran;
    run.Ads().ShowRewarded("revive", [&] { ran.push_back("success"); }, [&] { ran.push_back("fail"); });
    run.game->Frames(1);
    if (c.closeEarly) {
      ASSERT_TRUE(run.Sdk().CloseButton());
      // The same press and release as Click, but the release is handled in the first frame of the
      // wait below.
      run.game->GetServices().input.PointerDown(run.Sdk().CloseButton()->Center());
      run.game->Frames(1);
      run.game->GetServices().input.PointerUp(run.Sdk().CloseButton()->Center());
    }
    // Long enough for the 3 s ad and its reload, and far short of the 30 s ad, which can therefore
    // only end by its close button.
    run.Seconds(5);
    // Comparing the whole list also proves that one callback ran, and ran once.
    EXPECT_EQ(ran, std::vector<std::string>{c.ran});
    auto reports = run.AdReports();
    reports.erase(reports.begin(), reports.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(reports, c.reports);
    EXPECT_EQ(run.Ads().interstitialBlockedAfterRewarded, std::string(c.ran) == "success");
    // One load from StartAndFill and one after the ad ended, whichever way it ended.
    EXPECT_EQ(run.Loads(Format::Rewarded), 2) << "reloaded after the close or failure";
  }
}

TEST(AdManagerTest, APayoutBlocksInterstitialsForSixtySecondsWithoutCountingThem) {
  AdRun run(Settings{{"rewardedDuration", "1"}, {"autoClose", "true"}});
  run.StartAndFill();
  AdManager& ads = run.Ads();
  ads.interstitialAdShowType = InterstitialAdShowType::GameplayLaunchCount;
  // Both callbacks may be empty: the payout, and the block it brings, do not depend on them.
  ads.ShowRewarded("coins", nullptr, nullptr);
  run.Seconds(2);
  ASSERT_TRUE(ads.interstitialBlockedAfterRewarded);
  // Three messages would be due under the count rule. They leave the count at 0, so none is saved
  // up for when the block ends.
  for (int i = 0; i < 3; ++i) run.Send(Message::NextLevel);
  EXPECT_EQ(ads.interstitialCount, 0);
  // The ad took 1 s of the 2 s above, so the payout is about 1 + 59 = 60 s old. A shorter wait
  // would look while the block still holds.
  run.Seconds(59);
  EXPECT_FALSE(ads.interstitialBlockedAfterRewarded);
  for (int i = 0; i < 3; ++i) run.Send(Message::NextLevel);
  EXPECT_TRUE(run.Sdk().FullScreenAdShowing());
}

TEST(AdManagerTest, WithAdsRemovedOnlyRewardedAdsLoadAndShow) {
  AdRun run;
  run.Load();
  run.game->Frames(1);
  // Set after the first frame but before the SDK starts at 1 s, so the manager already knows it
  // when it requests its first ads.
  DataManager::Instance()->SetAdsRemoved(1);
  run.Seconds(2);
  AdManager& ads = run.Ads();
  ads.interstitialAdShowType = InterstitialAdShowType::GameplayLaunchCount;
  // Twice the frequency of 3, so an interstitial would have been due two times.
  for (int i = 0; i < 6; ++i) run.Send(Message::NextLevel);
  EXPECT_EQ(ads.interstitialCount, 0);
  // No unit at all: with ads removed these formats are not even requested, rather than loaded and
  // kept hidden.
  EXPECT_EQ(run.Unit(Format::Banner), nullptr);
  EXPECT_EQ(run.Unit(Format::Interstitial), nullptr);
  EXPECT_FALSE(run.Sdk().BannerVisible());
  ASSERT_TRUE(ads.IsRewardedAdReady());
  ads.ShowRewarded("coins", nullptr, nullptr);
  EXPECT_TRUE(run.Sdk().FullScreenAdShowing());
}

TEST(AdManagerTest, AMalformedKeyIsOneWarningAndTheGamePlaysOnWithoutAds) {
  AdRun run(Settings{}, kKey.substr(1));
  run.Load();
  run.Seconds(5);
  // The messages that normally lead to an ad must still be handled when the SDK was not started.
  run.Send(Message::GameRestart);
  run.Seconds(1);
  EXPECT_EQ(run.log.Count(LogLevel::Warning, "SDK key is malformed"), 1);
  EXPECT_EQ(run.log.Count(LogLevel::Error), 0);
  EXPECT_FALSE(run.Ads().active);
  EXPECT_TRUE(run.Sdk().Units().empty());
}

TEST(AdManagerTest, TheKeyIsNeverInTheLogOrTheDataFolder) {
  // The run goes through consent, start-up, a rewarded ad and the mediation debugger, so each has
  // its chance to log something.
  AdRun run(Settings{{"consentRulesApply", "true"}, {"autoClose", "true"}, {"rewardedDuration", "1"}});
  run.StartAndFill();
  run.Send(Message::PrivacyPolicyAgreed);
  run.Seconds(1);
  run.Ads().ShowRewarded("coins", nullptr, nullptr);
  run.Sdk().ShowMediationDebugger();
  run.Seconds(2);
  // Quitting first gets everything the run still has to write into the files searched below.
  run.game->Quit();
  for (const auto& line : run.log.Lines()) EXPECT_EQ(line.text.find(kKey), std::string::npos) << line.text;
  // Counted so that an empty or wrong folder cannot pass for one without the key.
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(run.folder.data.Path())) {
    if (!entry.is_regular_file()) continue;
    ++files;
    EXPECT_EQ(test::ReadFile(entry.path()).find(kKey), std::string::npos) << entry.path();
  }
  EXPECT_GE(files, 3) << "the store, analytics and the consent record were all looked at";
}

TEST(AdManagerTest, TheRewardedButtonFollowsReadiness) {
  AdRun run(Settings{{"autoClose", "true"}, {"rewardedDuration", "1"}});
  Scene& scene = run.game->GetScene();
  run.Load();
  SceneObject& object = scene.CreateObject("RewardedButton");
  UiButton& button = object.AddComponent<UiButton>();
  SceneObject& available = scene.CreateObject("Available");
  SceneObject& unavailable = scene.CreateObject("Unavailable");
  auto& check = object.AddComponent<ButtonRewardedAdCheck>();
  // The check switches plain scene objects on and off; the test makes its own pair so that it
  // needs no control of the shipped scene.
  check.activeIfAvailable = {available.SelfRef()};
  check.activeIfUnavailable = {unavailable.SelfRef()};
  // In the order button usable, "available" object shown, "unavailable" object shown. The two
  // objects must always be opposites.
  auto shown = [&] {
    return std::vector<bool>{button.interactable, available.IsActiveSelf(), unavailable.IsActiveSelf()};
  };
  // The SDK needs 1 s to start, so after one frame no ad can be ready.
  run.game->Frames(1);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
  run.Seconds(2);
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, false}));
  run.Ads().ShowRewarded("coins", nullptr, nullptr);
  // The check needs a frame to notice that the ad has been used up.
  run.game->Frames(1);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true})) << "spent while it shows";
}

// Rides level 1 with nothing tied, as a player does, until the game-over window has arrived.
void LoseLevelOne(AdRun& run) {
  // The Lock control is pressed and let go without being dragged to anything, then the ride is
  // started and given 10 s to be lost.
  auto script = HeadlessScript::ParseText(R"({"steps": [
      {"pointerDown": "Lock"}, {"frames": 2}, {"pointerUp": "Lock"},
      {"seconds": 1}, {"click": "RideButton"}, {"seconds": 10}]})", "lose.json");
  ASSERT_TRUE(script.Ok()) << script.ErrorMessage();
  // Steps run one by one on the caller's game, which stays loaded so that the test can go on from
  // the lost level.
  for (const ScriptStep& step : script.Value().steps) ASSERT_TRUE(RunHeadlessStep(*run.game, step, "lose.json").Ok());
  ASSERT_TRUE(UIManager::Instance()->GetWindow(WindowType::GameOver)->GetSceneObject().IsActiveSelf());
}

// The skip a player reaches: losing level 1 once offers nothing; losing it again offers to skip
// it for a rewarded ad. Watched to the end, the ad moves the stored level on and goes home to
// level 2; closed early, it skips nothing and the game-over window stays. The skip is told by
// the ad's reports under "skip_level"; the level reports stay the two lost attempts.
TEST(AdManagerTest, TwoLossesOfALevelOfferToSkipItForARewardedAdThatMustBeWatched) {
  const struct {
    const char* name;
    Settings settings;
    bool closeEarly;
    int level;
    const char* lastReport;
  } cases[] = {
      {"watched", {{"rewardedDuration", "3"}, {"autoClose", "true"}}, false, 2,
       "video_ads_watch ad_type=rewarded result=watched placement=skip_level"},
      {"closed early", {{"rewardedDuration", "30"}}, true, 1,
       "video_ads_watch ad_type=rewarded result=canceled placement=skip_level"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AdRun run(c.settings);
    run.StartAndFill();
    LoseLevelOne(run);
    EXPECT_FALSE(run.Active("GameOverSkip")) << "one loss offers no skip";
    run.Click("GameOverRetry");
    // Gives the retry time to set the level up again before the script presses its controls.
    run.Seconds(1);
    LoseLevelOne(run);
    ASSERT_TRUE(run.Active("GameOverSkip")) << "the second loss in a row offers it";
    EXPECT_TRUE(run.game->GetScene().Find("GameOverSkip")->GetComponent<UiButton>()->interactable);
    run.Click("GameOverSkip");
    ASSERT_TRUE(run.Sdk().FullScreenAdShowing());
    if (c.closeEarly) {
      ASSERT_TRUE(run.Sdk().CloseButton());
      run.Click(run.Sdk().CloseButton()->Center());
    }
    // Covers the 3 s ad and the window changes after it; in the other case the ad is already
    // closed.
    run.Seconds(5);
    EXPECT_EQ(DataManager::Instance()->Level(), c.level);
    // Exactly one of the two windows is open: game over if the ad was closed early, the main menu
    // if it was watched.
    EXPECT_EQ(UIManager::Instance()->GetWindow(WindowType::GameOver)->GetSceneObject().IsActiveSelf(), c.closeEarly);
    EXPECT_EQ(UIManager::Instance()->GetWindow(WindowType::MainMenu)->GetSceneObject().IsActiveSelf(), !c.closeEarly);
    const auto reports = run.AdReports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), c.lastReport);
    std::vector<std::string> results;
    // Read directly, because AdReports leaves out other events. Its call above has flushed the
    // file, so this must stay after it.
    std::istringstream in(test::ReadFile(run.folder.data.Path() / "analytics.jsonl"));
    for (std::string line; std::getline(in, line);) {
      const auto json = nlohmann::ordered_json::parse(line);
      if (json["event"] == "level_finish") results.push_back(json["parameters"]["result"]);
    }
    // The "restart" comes from the retry after the first loss. The skip adds no entry of its own,
    // so both cases give the same list.
    EXPECT_EQ(results, (std::vector<std::string>{"lose", "restart", "lose"}));
  }
}

TEST(AdManagerTest, ThePrivacyLinkOpensThePolicyAddress) {
  struct FakeOpener final : IUrlOpener {
    std::vector<std::string> opened;
    void Open(const std::string& url) override { opened.push_back(url); }
  };
  for (bool withOpener : {true, false}) {
    AdRun run(Settings{{"consentRulesApply", "true"}});
    FakeOpener opener;
    // Provided before Load, so the game finds the test's opener from its first frame.
    if (withOpener) run.game->GetServices().Provide<IUrlOpener>(&opener);
    run.StartAndFill();
    ASSERT_TRUE(run.PrivacyWindowOpen());
    run.game->GetServices().input.KeyDown("Escape");  // the window's back control is its policy link
    run.game->Frames(1);
    run.game->GetServices().input.KeyUp("Escape");
    const std::string url = "https://example.com/tiedown/privacy";
    EXPECT_EQ(run.Ads().privacyPolicyURL, url) << "the scene's value";
    EXPECT_EQ(opener.opened, withOpener ? std::vector<std::string>{url} : std::vector<std::string>{});
    // Without the test's opener the game's own headless one logs the address instead.
    EXPECT_EQ(run.log.Count(LogLevel::Info, "URL (headless, not opened): " + url), withOpener ? 0 : 1);
    // The opener is declared after the run and so destroyed before it. Quitting and taking it out
    // of the services here keeps them from holding a pointer to a dead object while the run is
    // torn down.
    run.game->Quit();
    run.game->GetServices().Provide<IUrlOpener>(nullptr);
  }
}

TEST(AdManagerTest, DestructionLetsGoOfEveryAdCallback) {
  AdRun run;
  run.StartAndFill();
  // Checked as an ASSERT, because a count of 0 after quitting proves something only if listeners
  // were there before.
  ASSERT_EQ(run.Sdk().Callbacks().AdListenerCount(), 10u);
  run.game->Quit();
  EXPECT_EQ(run.Sdk().Callbacks().AdListenerCount(), 0u);
}

}  // namespace
}  // namespace tiedown
