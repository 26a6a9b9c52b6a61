// The local test-mode ad SDK on its own: the key's shape, where its settings come from, and
// how its queued callbacks, consent record, failures and full-screen ads behave over time.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "TempDir.h"
#include "platform/ads/AdSdkKey.h"
#include "platform/localads/AdErrorCode.h"
#include "platform/localads/LocalAdSdk.h"
#include "platform/app/InputState.h"
#include "platform/log/CapturingLogSink.h"
#include "platform/log/Log.h"
#include "platform/render/DrawList2D.h"
#include "platform/ui/FontLibrary.h"

namespace tiedown {
namespace {

// 40 + 2 + 34 + 10 = 86 characters, covering lower case, both punctuation marks, upper case and
// digits.
const std::string kKey = std::string(40, 'a') + "-_" + std::string(34, 'Z') + "0123456789";

// kKey.substr(1) has 85 characters, so adding one bad character restores the right length and only
// the character check can refuse it. The byte 0xC3 lies outside ASCII and is negative where char
// is signed.
TEST(AdSdkKeyTest, OnlyEightySixLettersDigitsDashesAndUnderscoresPass) {
  ASSERT_EQ(kKey.size(), 86u);
  const struct {
    std::string key;
    bool ok;
  } cases[] = {
      {kKey, true},
      {kKey.substr(1), false},
      {kKey + "a", false},
      {"", false},
      {kKey.substr(1) + "+", false},
      {kKey.substr(1) + " ", false},
      {kKey.substr(1) + "\xC3", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWellFormedAdSdkKey(c.key), c.ok) << '"' << c.key << '"';
}

// Settings overlap on purpose. loadLatency is 2 in the file and 3 in the environment, and
// rewardedDuration is 7 in the environment and 9 in the options, so each result shows which source
// won. Each source also carries one unusable value, which must cost a warning and nothing else.
TEST(LocalAdSdkSettingsTest, FileThenEnvironmentThenOptionsEachWinOverTheOneBefore) {
  test::TempDir data;
  data.Write("ad-sdk.json", R"({"fillRate": 0.25, "loadLatency": 2, "consentRulesApply": true, "seed": "fast"})");
  const std::map<std::string, std::string> env{{"TIEDOWN_AD_LOAD_LATENCY", "3"},
                                               {"TIEDOWN_AD_REWARDED_DURATION", "7"},
                                               {"TIEDOWN_AD_START_DELAY", "-1"}};
  // Behaves like getenv: null for an unset name, otherwise a pointer into env, which must
  // therefore outlive the use of the result.
  auto lookup = [&](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  Log log;
  CapturingLogSink sink;
  log.AddSink(sink);
  const auto s = LocalAdSdkSettings::Gather(data.Path(), lookup, {{"rewardedDuration", "9"}, {"autoClose", "yes"}}, log);
  EXPECT_FLOAT_EQ(s.fillRate, 0.25f);
  EXPECT_TRUE(s.consentRulesApply);
  EXPECT_FLOAT_EQ(s.loadLatency, 3) << "the environment over the file";
  EXPECT_FLOAT_EQ(s.rewardedDuration, 9) << "the options over the environment";
  // Compared with a default-constructed object rather than a number, so changing the default does
  // not break the test.
  EXPECT_FLOAT_EQ(s.startDelay, LocalAdSdkSettings{}.startDelay) << "a bad value leaves the default";
  EXPECT_FALSE(s.autoClose);
  EXPECT_EQ(s.seed, LocalAdSdkSettings{}.seed);
  const auto warnings = sink.Texts(LogLevel::Warning);
  // One warning for each bad value, in the order the sources are applied: seed from the file, the
  // start delay from the environment, autoClose from the options.
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[0].find("ad-sdk.json: ad SDK setting seed"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("TIEDOWN_AD_START_DELAY"), std::string::npos) << warnings[1];
  EXPECT_NE(warnings[2].find("--ad-setting: ad SDK setting autoClose"), std::string::npos) << warnings[2];
  log.RemoveSink(sink);
}

// Covers a fraction above 1, a value that is not a number, negative durations and counts, a count
// that is not whole, and a word that is no switch. The last entry shows that names are case
// sensitive.
TEST(LocalAdSdkSettingsTest, RefusesUnknownNamesAndValuesOutOfRange) {
  const struct {
    const char* name;
    const char* value;
  } refused[] = {{"fillRate", "1.5"}, {"fillRate", "nan"}, {"loadLatency", "-0.1"}, {"rewardedLoadFailures", "-1"},
                 {"rewardedLoadFailures", "2.5"}, {"consentRulesApply", "maybe"}, {"fillrate", "1"}};
  for (const auto& c : refused) {
    LocalAdSdkSettings s;
    EXPECT_FALSE(s.Set(c.name, c.value).Ok()) << c.name << "=" << c.value;
  }
  // Each capital starts a new word, joined by an underscore, and the whole is put in upper case
  // behind the TIEDOWN_AD_ prefix.
  EXPECT_EQ(LocalAdSdkSettings::EnvironmentName("interstitialDisplayFailures"), "TIEDOWN_AD_INTERSTITIAL_DISPLAY_FAILURES");
}

// One SDK on a scratch data folder, with a log and a record of the callbacks it raised.
struct SdkRig {
  // Handlers are attached before the key is set and before anyone calls Initialise, so heard
  // misses no callback of the kinds registered here. Each line holds the event, the ad unit and
  // any error code, in order of arrival.
  explicit SdkRig(LocalAdSdkSettings settings = {}, std::string key = kKey) {
    log.AddSink(sink);
    sdk = std::make_unique<LocalAdSdk>(settings, data.Path(), log);
    AdSdkCallbacks& c = sdk->Callbacks();
    c.initialised.Add(this, [this](const AdSdkConfiguration& conf) {
      heard.push_back(std::string("initialised ") + (conf.consentRulesApply ? "rules" : "no rules"));
    });
    c.bannerLoaded.Add(this, [this](const std::string& u) { heard.push_back("banner loaded " + u); });
    c.interstitialLoaded.Add(this, [this](const std::string& u) { heard.push_back("interstitial loaded " + u); });
    c.interstitialLoadFailed.Add(this, [this](const std::string& u, int e) {
      heard.push_back("interstitial load failed " + u + " " + std::to_string(e));
    });
    c.interstitialDisplayFailed.Add(this, [this](const std::string& u, int e) {
      heard.push_back("interstitial display failed " + u + " " + std::to_string(e));
    });
    c.interstitialHidden.Add(this, [this](const std::string& u) { heard.push_back("interstitial hidden " + u); });
    c.rewardedLoaded.Add(this, [this](const std::string& u) { heard.push_back("rewarded loaded " + u); });
    c.rewardedHidden.Add(this, [this](const std::string& u) { heard.push_back("rewarded hidden " + u); });
    c.rewardedReceivedReward.Add(this, [this](const std::string& u, const AdReward&) { heard.push_back("reward " + u); });
    sdk->SetSdkKey(key);
  }
  // Runs while log and sdk still exist, so the sink is detached before any member is destroyed.
  ~SdkRig() { log.RemoveSink(sink); }
  // Moves the clock 10 seconds on, past the start delay, and then forgets the initialised
  // callback, so a test sees only what it causes itself. Tests of the start call Initialise
  // directly instead.
  void Start() {
    sdk->Initialise();
    sdk->Advance(10);
    heard.clear();
  }
  // Press and release go into separate frames, and each is handed to the SDK before EndFrame
  // closes its frame.
  void Click(Vec2 at) {
    input.PointerDown(at);
    sdk->HandleInput(input);
    input.EndFrame();
    input.PointerUp(at);
    sdk->HandleInput(input);
    input.EndFrame();
  }

  // The order matters: members are destroyed in reverse, so the SDK goes before the log and the
  // data folder it was given.
  test::TempDir data;
  Log log;
  CapturingLogSink sink;
  InputState input;
  std::unique_ptr<LocalAdSdk> sdk;
  std::vector<std::string> heard;
};

TEST(LocalAdSdkTest, StartsAfterItsDelayAndNeverCallsBackInsideACall) {
  LocalAdSdkSettings settings;
  settings.startDelay = 1.5f;
  settings.consentRulesApply = true;
  settings.loadLatency = 0;
  settings.interstitialLoadFailures = 1;
  SdkRig rig(settings);
  rig.sdk->Initialise();
  rig.sdk->Advance(1.4);
  // 1.4 of the 1.5 seconds have passed, so nothing may have been raised yet. The next 0.1
  // completes the delay.
  EXPECT_TRUE(rig.heard.empty());
  EXPECT_FALSE(rig.sdk->IsInitialised());
  rig.sdk->Advance(0.1);
  EXPECT_EQ(rig.heard, std::vector<std::string>{"initialised rules"});
  rig.heard.clear();
  // A reload asked for inside a callback is answered at a later pass, even with no latency.
  rig.sdk->Callbacks().interstitialLoadFailed.Add(&rig.heard, [&](const std::string& u, int) { rig.sdk->LoadInterstitial(u); });
  rig.sdk->LoadInterstitial("I");
  EXPECT_TRUE(rig.heard.empty()) << "nothing inside the load call";
  // The failure handler asks for a reload during this pass. Its latency is 0, so it is already
  // due, yet only the failure may be heard now. The next pass delivers the success, because the
  // single injected failure is spent.
  rig.sdk->Advance(0);
  EXPECT_EQ(rig.heard, std::vector<std::string>{"interstitial load failed I 500"});
  rig.sdk->Advance(0);
  EXPECT_EQ(rig.heard.back(), "interstitial loaded I");
}

TEST(LocalAdSdkTest, MalformedOrMissingKeysNeverStartAndTheKeyIsNeverWritten) {
  const struct {
    std::string key;
    LogLevel level;
    LocalAdSdk::Status status;
  } cases[] = {{"", LogLevel::Info, LocalAdSdk::Status::NoKey},
               {kKey.substr(0, 85), LogLevel::Warning, LocalAdSdk::Status::MalformedKey}};
  // A missing key is only information, while a malformed one is a warning. The 85-character key is
  // one short of the required length.
  for (const auto& c : cases) {
    SdkRig rig({}, c.key);
    rig.sdk->Initialise();
    // A full minute passes, so a late start would show up as well.
    rig.sdk->Advance(60);
    EXPECT_EQ(rig.sdk->GetStatus(), c.status);
    EXPECT_TRUE(rig.heard.empty()) << "no initialised callback";
    EXPECT_EQ(rig.sink.Count(c.level, "Ad SDK not started"), 1);
  }
  SdkRig good;
  good.Start();
  // Setting consent makes the SDK write ad-consent.json, giving the last check below a file to
  // search for the key.
  good.sdk->SetHasUserConsent(true);
  for (const auto& line : good.sink.Lines()) EXPECT_EQ(line.text.find(kKey), std::string::npos) << line.text;
  for (const auto& line : good.sdk->DebuggerLines()) EXPECT_EQ(line.find(kKey), std::string::npos) << line;
  EXPECT_EQ(test::ReadFile(good.data / "ad-consent.json").find(kKey), std::string::npos);
}

TEST(LocalAdSdkTest, TheConsentRecordOutlivesTheSdkAndACorruptOneAsksAgain) {
  test::TempDir data;
  Log log;
  CapturingLogSink sink;
  log.AddSink(sink);
  // The temporary SDK is gone at the end of the statement, so the next one can know the answer
  // only from the file.
  LocalAdSdk(LocalAdSdkSettings{}, data.Path(), log).SetHasUserConsent(true);
  EXPECT_TRUE(LocalAdSdk(LocalAdSdkSettings{}, data.Path(), log).HasUserConsent());
  // The closing brace is missing, so the text does not parse and consent falls back to not given.
  data.Write("ad-consent.json", "{\"hasUserConsent\": 1");
  EXPECT_FALSE(LocalAdSdk(LocalAdSdkSettings{}, data.Path(), log).HasUserConsent());
  // Exactly one, for the corrupt file: the very first SDK found no record at all, and that is no
  // cause for a warning.
  EXPECT_EQ(sink.Count(LogLevel::Warning, "ad-consent.json"), 1);
  log.RemoveSink(sink);
}

// A broken record is read by the game's one JSON parser: the warning says where and why.
TEST(LocalAdSdkTest, ACorruptConsentRecordIsOneWarningSayingWhereItBreaks) {
  struct Case {
    const char* what;
    std::string text;
    std::string warning;
  };
  // The cases fail at different stages: text that ends inside a value, 300 nested arrays against a
  // limit of 256, and valid JSON whose value is a string instead of true or false.
  const Case cases[] = {
      {"cut short", "{\"hasUserConsent\": tr", "ad-consent.json: /hasUserConsent: invalid JSON: "},
      {"nested too deep", std::string(300, '[') + std::string(300, ']'), ": invalid JSON: nested deeper than 256 levels"},
      {"not a switch", "{\"hasUserConsent\": \"yes\"}", "ad-consent.json: expected {\"hasUserConsent\": true or false}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir data;
    Log log;
    CapturingLogSink sink;
    log.AddSink(sink);
    data.Write("ad-consent.json", c.text);
    EXPECT_FALSE(LocalAdSdk(LocalAdSdkSettings{}, data.Path(), log).HasUserConsent());
    const auto warnings = sink.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("; consent will be asked again"), std::string::npos) << warnings[0];
    log.RemoveSink(sink);
  }
}

// The disk is full when the player changes their mind: the change holds for this run, and the
// next launch finds the record as it was last saved, not an empty file.
TEST(LocalAdSdkTest, AConsentRecordThatCannotBeWrittenKeepsTheLastSavedOne) {
  test::TempDir data;
  Log log;
  CapturingLogSink sink;
  log.AddSink(sink);
  LocalAdSdk(LocalAdSdkSettings{}, data.Path(), log).SetHasUserConsent(true);
  {
    LocalAdSdk sdk(LocalAdSdkSettings{}, data.Path(), log);
    // A limit of 0 lets no file grow. It is declared after sdk and so lifted first, and it is gone
    // before the record is read again below.
    test::FileSizeLimit full(0);
    sdk.SetHasUserConsent(false);
    // The new answer holds in memory although saving it failed.
    EXPECT_FALSE(sdk.HasUserConsent());
  }
  EXPECT_EQ(sink.Texts(LogLevel::Warning),
            std::vector<std::string>{(data / "ad-consent.json").string() +
                                     ": the consent record could not be written; it holds for this run only"});
  // The file still holds the true saved first, which a new SDK reads. The total below stays at one
  // warning, so that read raised none.
  EXPECT_TRUE(LocalAdSdk(LocalAdSdkSettings{}, data.Path(), log).HasUserConsent());
  EXPECT_EQ(sink.Count(LogLevel::Warning), 1);
  log.RemoveSink(sink);
}

TEST(LocalAdSdkTest, InjectedAndNoFillFailuresComeBeforeALoadSucceeds) {
  LocalAdSdkSettings settings;
  settings.interstitialLoadFailures = 2;
  settings.loadLatency = 1;
  SdkRig rig(settings);
  rig.Start();
  // Each pass of one second covers the load latency of 1, so every request is answered before the
  // next. The first two use up the injected failures and the third succeeds.
  for (int i = 0; i < 3; ++i) {
    rig.sdk->LoadInterstitial("I");
    rig.sdk->Advance(1);
  }
  const std::string injected = std::to_string(static_cast<int>(AdErrorCode::Injected));
  EXPECT_EQ(rig.heard, (std::vector<std::string>{"interstitial load failed I " + injected,
                                                 "interstitial load failed I " + injected, "interstitial loaded I"}));
  EXPECT_TRUE(rig.sdk->IsInterstitialReady("I"));

  // Starts again from the defaults, since the injected failures would otherwise carry over. A fill
  // rate of 0 then leaves every load without an ad.
  settings = {};
  settings.fillRate = 0;
  SdkRig empty(settings);
  empty.Start();
  empty.sdk->LoadRewardedAd("R");
  empty.sdk->Advance(1);
  EXPECT_FALSE(empty.sdk->IsRewardedAdReady("R"));
  // The load request alone made the unit known, and it is the only one, hence index 0.
  EXPECT_EQ(empty.sdk->Units().at(0).lastError, "load: no fill (204)");
}

TEST(LocalAdSdkTest, AnInterstitialClosesOnlyAfterItsCountdown) {
  LocalAdSdkSettings settings;
  settings.interstitialCloseDelay = 3;
  settings.interstitialDisplayFailures = 1;
  SdkRig rig(settings);
  rig.Start();
  rig.sdk->LoadInterstitial("I");
  rig.sdk->Advance(1);
  // This show uses up the single injected display failure and the loaded ad with it, so the ad
  // must be loaded again before the second show can succeed.
  rig.sdk->ShowInterstitial("I");
  rig.sdk->Advance(0);
  EXPECT_FALSE(rig.sdk->FullScreenAdShowing()) << "the injected display failure spends the ad";
  rig.sdk->LoadInterstitial("I");
  rig.sdk->Advance(1);
  rig.heard.clear();
  rig.sdk->ShowInterstitial("I");
  ASSERT_TRUE(rig.sdk->FullScreenAdShowing());
  // CloseButton is empty during the countdown, so the click below has to aim at a fixed point
  // instead of the button's own rectangle.
  EXPECT_FALSE(rig.sdk->CloseButton());
  rig.Click({980, 1820});
  rig.sdk->Advance(2.9);
  EXPECT_TRUE(rig.sdk->FullScreenAdShowing()) << "no close button yet, so the click did nothing";
  // 2.9 + 0.1 reaches the close delay of 3 seconds, and the button appears.
  rig.sdk->Advance(0.1);
  ASSERT_TRUE(rig.sdk->CloseButton());
  rig.Click({500, 500});
  EXPECT_TRUE(rig.sdk->FullScreenAdShowing()) << "a click beside the button";
  rig.Click(rig.sdk->CloseButton()->Center());
  EXPECT_FALSE(rig.sdk->FullScreenAdShowing());
  EXPECT_TRUE(rig.heard.empty()) << "hidden arrives between frames, not inside the click";
  rig.sdk->Advance(0);
  EXPECT_EQ(rig.heard, std::vector<std::string>{"interstitial hidden I"});
}

// The same steps run twice and differ only in the time watched: 5.0 seconds reaches the duration
// and pays, 4.9 falls just short and does not.
TEST(LocalAdSdkTest, ARewardedAdPaysOutAfterItsDurationOrClosesEarlyUnpaid) {
  LocalAdSdkSettings settings;
  settings.rewardedDuration = 5;
  for (bool early : {false, true}) {
    SdkRig rig(settings);
    rig.Start();
    rig.sdk->LoadRewardedAd("R");
    rig.sdk->Advance(1);
    rig.heard.clear();
    rig.sdk->ShowRewardedAd("R");
    rig.sdk->Advance(early ? 4.9 : 5.0);
    ASSERT_TRUE(rig.sdk->CloseButton()) << "a rewarded ad can always be closed";
    rig.Click(rig.sdk->CloseButton()->Center());
    rig.sdk->Advance(0);
    // The order is part of the check: the reward must be heard before the ad is reported hidden.
    const std::vector<std::string> paid{"reward R", "rewarded hidden R"}, unpaid{"rewarded hidden R"};
    EXPECT_EQ(rig.heard, early ? unpaid : paid);
  }
}

TEST(LocalAdSdkTest, TheDebuggerListsEachUnitWithItsStateAndLastError) {
  LocalAdSdkSettings settings;
  settings.rewardedLoadFailures = 1;
  SdkRig rig(settings);
  rig.Start();
  rig.sdk->CreateBanner("B");
  rig.sdk->LoadRewardedAd("R");
  rig.sdk->LoadInterstitial("I");
  // One second is longer than the default load latency of 0.5, so all three requests are settled
  // before the debugger opens.
  rig.sdk->Advance(1);
  rig.sdk->ShowMediationDebugger();
  ASSERT_TRUE(rig.sdk->DebuggerShowing());
  const auto lines = rig.sdk->DebuggerLines();
  const std::vector<std::string> expected{
      "SDK: started (test mode)",
      "Consent rules apply: no, consent: not given",
      "Fill rate 100%, load latency 0.5 s",
      "banner B: ready, 1 loads, 0 failed, 0 shown",
      "  last error: none",
      "rewarded R: failed, 1 loads, 1 failed, 0 shown",
      "  last error: load: injected failure (500)",
      "interstitial I: ready, 1 loads, 0 failed, 0 shown",
      "  last error: none",
  };
  // Units appear in the order they were first asked for. The loads figure counts requests, not
  // successes: the rewarded unit shows 1 loads and 1 failed.
  EXPECT_EQ(lines, expected);
  rig.input.KeyDown("Escape");
  rig.sdk->HandleInput(rig.input);
  EXPECT_FALSE(rig.sdk->DebuggerShowing()) << "the back key closes it";
}

// Unit names come from the scene and errors from the SDK: however long, the debugger's lines
// wrap within the screen, and a wrapped line pushes the next one down rather than under it.
TEST(LocalAdSdkTest, TheDebuggerWrapsLongLinesWithinTheScreen) {
  SdkRig rig;
  rig.Start();
  rig.sdk->CreateBanner("YOUR_BANNER_AD_UNIT_ID");
  rig.sdk->LoadInterstitial("YOUR_INTERSTITIAL_AD_UNIT_ID");
  // 121 characters without a space, so wrapping has to break inside the name.
  rig.sdk->LoadRewardedAd("ca-app-pub-" + std::string(60, '7') + "/rewarded-" + std::string(40, '3'));
  rig.sdk->Advance(1);
  rig.sdk->ShowMediationDebugger();
  FontLibrary fonts;
  DrawList2D list;
  // Draw only fills the list with quads, so the layout can be measured without a window or a
  // renderer.
  rig.sdk->Draw(list, fonts);
  std::vector<Rect> glyphs;
  int outside = 0;
  for (const Quad2D& quad : list.Quads()) {
    for (const Vec2& corner : quad.corners)
      outside += corner.x < 0 || corner.x > 1080 || corner.y < 0 || corner.y > 1920 ? 1 : 0;
    // Quads with an image are taken as glyphs, and plain ones are left out of the overlap check.
    // Corners 0 and 2 are opposite, giving the rectangle's min and max.
    if (quad.image) glyphs.push_back(Rect{quad.corners[0], quad.corners[2]});
  }
  EXPECT_EQ(outside, 0) << "corners off the screen";
  // Without this, an empty list would pass both the edge check and the overlap check.
  ASSERT_GT(glyphs.size(), 300u) << "the lines were drawn";
  for (std::size_t a = 0; a < glyphs.size(); ++a)
    for (std::size_t b = a + 1; b < glyphs.size(); ++b) {
      // The shared width is the smaller right edge minus the larger left edge, negative when the
      // two are apart. Spans 10 to 30 and 27 to 50 share 3, which is still allowed. Two glyphs
      // clash only when they share more than 3 units both across and down, so neighbours may touch
      // slightly.
      const float w = std::min(glyphs[a].max.x, glyphs[b].max.x) - std::max(glyphs[a].min.x, glyphs[b].min.x);
      const float h = std::min(glyphs[a].max.y, glyphs[b].max.y) - std::max(glyphs[a].min.y, glyphs[b].min.y);
      ASSERT_FALSE(w > 3 && h > 3) << "glyphs " << a << " and " << b << " overlap";
    }
}

}  // namespace
}  // namespace tiedown
