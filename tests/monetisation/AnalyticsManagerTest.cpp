/*
 * Checks what one SendEvent call leaves behind in three places: the recording analytics service,
 * the recording app-events SDK and the log. Each test builds an AnalyticsWorld, which fixes the
 * build flag, version and clock, creates the manager, runs one frame and clears the log. What the
 * recorders and the log then hold is compared with the events the test sent, in order where call
 * lists are compared whole. A dropped event has to leave both recorders and the info log empty,
 * with just its warning.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "monetisation/AnalyticsManager.h"

namespace tiedown {
namespace {

using AnalyticsCall = RecordingAnalyticsService::Call;
using SdkCall = RecordingAppEventsSdk::Call;

// The world is declared before the two recorder references because they bind into its services:
// members are initialised in declaration order, so moving them above it would bind them to an
// object not yet built.
struct AnalyticsWorld {
  test::TestWorld w;
  RecordingAnalyticsService& analytics = w.services().analytics.recordingAnalytics;
  RecordingAppEventsSdk& sdk = w.services().analytics.recordingAppEvents;
  AnalyticsManager* manager = nullptr;

  struct Setup {
    bool developmentBuild = false;
    // A plain text: GCC 12's optimised build misreads a table of std::string members as used
    // before being set.
    const char* version = "1.0.0";
    bool productionCheck = false;
  };

  // The build flag and version must be in place before the manager is added, since it reads the
  // version at creation. Its own fields are set after that but before the first frame runs.
  explicit AnalyticsWorld(Setup setup) {
    w.services().app.developmentBuild = setup.developmentBuild;
    w.services().app.version = setup.version;
    // Pinned, so the stamp a test expects is the one the line was written with.
    w.services().clock.Pin(std::chrono::system_clock::now());
    w.WithCoreManagers();
    manager = &w.Add<AnalyticsManager>("AnalyticsManager");
    manager->productionCheck = setup.productionCheck;
    // LevelStart is listed twice to show which name is used. ShopUnlock and None are left out on
    // purpose of the name gate, so adding either here would break the cases that expect the
    // missing-name warning.
    manager->analyticsEventNames = {{AnalyticsEvent::LevelStart, "level_start"},
                                    {AnalyticsEvent::LevelFinish, "level_finish"},
                                    {AnalyticsEvent::VideoAdsWatch, "video_ads_watch"},
                                    {AnalyticsEvent::RateUs, "rate_us"},
                                    {AnalyticsEvent::LevelStart, "shadowed"}};
    w.Frame();
    // Tests compare the complete Info and Warning lists, so anything logged during start-up would
    // make them fail.
    w.log().Clear();
  }
  AnalyticsWorld() : AnalyticsWorld(Setup{}) {}
  ~AnalyticsWorld() { w.Quit(); }

  // Can be called after SendEvent and still match, because the clock is pinned and does not
  // advance between the two.
  std::string Stamp() { return w.services().clock.LocalText("%Y-%m-%d %H:%M:%S"); }
  /// As the log's sinks get them: the event line's line break arrives escaped, one line a call.
  std::vector<std::string> Infos() { return w.log().Texts(LogLevel::Info); }
  std::vector<std::string> Warnings() { return w.log().Texts(LogLevel::Warning); }
};

TEST(AnalyticsManager, LevelStartWithAMapGoesToBothServicesFlushesOnceAndLogsOneLine) {
  AnalyticsWorld a;
  const EventParameters fields{{"level", 3}, {"result", "win"}};
  a.manager->SendEvent(AnalyticsEvent::LevelStart, fields);

  EXPECT_EQ(a.analytics.Calls(), (std::vector<AnalyticsCall>{{AnalyticsCall::Kind::Report, "level_start", fields},
                                                             {AnalyticsCall::Kind::Flush, {}, std::nullopt}}))
      << "the first configured name wins; the flush follows the report";
  // The nullopt is the amount to sum, which stays unset; the map goes in the last slot.
  EXPECT_EQ(a.sdk.Calls(), (std::vector<SdkCall>{{SdkCall::Kind::AppEvent, "level_start", std::nullopt, fields}}));
  EXPECT_EQ(a.Infos(),
            std::vector<std::string>{"<color=yellow>Event: level_start, Time: " + a.Stamp() + "\\n {level:3,result:win}</color>"});
  EXPECT_TRUE(a.Warnings().empty());
}

// The buffer is flushed for the level reports that carry a map, and for nothing else.
TEST(AnalyticsManager, OnlyLevelReportsWithAMapFlush) {
  struct Case {
    AnalyticsEvent event;
    bool withMap;
    bool flushes;
  };
  // A flush needs both conditions: LevelStart with a map flushes, LevelStart without one does not,
  // and neither does VideoAdsWatch with one.
  const Case cases[] = {
      {AnalyticsEvent::LevelStart, true, true},      {AnalyticsEvent::LevelFinish, true, true},
      {AnalyticsEvent::VideoAdsWatch, true, false},  {AnalyticsEvent::RateUs, true, false},
      {AnalyticsEvent::LevelStart, false, false},    {AnalyticsEvent::LevelFinish, false, false},
      {AnalyticsEvent::VideoAdsWatch, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.withMap ? "with" : "without") + " a map, event " +
                 std::to_string(static_cast<int>(c.event)));
    AnalyticsWorld a;
    const std::string name = a.manager->GetEventName(c.event);
    if (c.withMap)
      a.manager->SendEvent(c.event, EventParameters{{"level", 1}});
    else
      a.manager->SendEvent(c.event);
    // Without a map the parameters are nullopt, not an empty map. The flush is appended after the
    // report, so the comparison also fails if the order is swapped or an extra call appears.
    std::vector<AnalyticsCall> expected{
        {AnalyticsCall::Kind::Report, name, c.withMap ? std::optional(EventParameters{{"level", 1}}) : std::nullopt}};
    if (c.flushes) expected.push_back({AnalyticsCall::Kind::Flush, {}, std::nullopt});
    EXPECT_EQ(a.analytics.Calls(), expected);
    // Has to be an ASSERT: the lines below index the first call, which would be out of range on an
    // empty list.
    ASSERT_EQ(a.sdk.Calls().size(), 1u);
    EXPECT_EQ(a.sdk.Calls()[0].parameters.has_value(), c.withMap);
    EXPECT_FALSE(a.sdk.Calls()[0].valueToSum.has_value()) << "no amount is ever given";
    EXPECT_EQ(a.Infos(), std::vector<std::string>{"<color=yellow>Event: " + name + ", Time: " + a.Stamp() +
                                                  (c.withMap ? "\\n {level:1}" : "") + "</color>"});
  }
}

// The gates in their order: the name, the build, then the version when asked to check it.
TEST(AnalyticsManager, GatesDropEventsWithTheirWarningAndNoLogLine) {
  const std::string noName = "No such event name!";
  const std::string devBuild = "Can't send analytic events in a development build.";
  const std::string nonProduction = "Can't send analytic. Non-production version code";
  struct Case {
    const char* what;
    AnalyticsEvent event;
    AnalyticsWorld::Setup setup;
    std::string warning;  // empty: sent
  };
  // Rows that fail several gates at once pin the order: the first is unnamed, a development build
  // and checked, yet expects only the name warning. Among the checked versions 1.4.2 and 12.0 pass
  // while 0.3, 2.0 and the empty text do not, so 12.0 guards against reading the rule as a major
  // version equal to 1.
  const Case cases[] = {
      {"unnamed, in a development build", AnalyticsEvent::ShopUnlock, {true, "1.0", true}, noName},
      {"unnamed", AnalyticsEvent::None, {false, "1.0", false}, noName},
      {"development build", AnalyticsEvent::LevelStart, {true, "1.0", false}, devBuild},
      {"development build, non-production", AnalyticsEvent::LevelStart, {true, "0.3", true}, devBuild},
      {"checked 0.3", AnalyticsEvent::LevelStart, {false, "0.3", true}, nonProduction},
      {"checked 2.0", AnalyticsEvent::LevelStart, {false, "2.0", true}, nonProduction},
      {"checked empty version", AnalyticsEvent::LevelStart, {false, "", true}, nonProduction},
      {"unchecked 0.3", AnalyticsEvent::LevelStart, {false, "0.3", false}, ""},
      {"checked 1.4.2", AnalyticsEvent::LevelStart, {false, "1.4.2", true}, ""},
      {"checked 12.0", AnalyticsEvent::LevelStart, {false, "12.0", true}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnalyticsWorld a(c.setup);
    // Sent once with a map and once without, so each row expects two of everything: two warnings
    // when dropped, or two SDK calls and two log lines when sent.
    a.manager->SendEvent(c.event, EventParameters{{"level", 2}});
    a.manager->SendEvent(c.event);
    if (c.warning.empty()) {
      EXPECT_TRUE(a.Warnings().empty());
      EXPECT_EQ(a.sdk.Calls().size(), 2u);
      EXPECT_EQ(a.Infos().size(), 2u);
    } else {
      EXPECT_EQ(a.Warnings(), (std::vector<std::string>{c.warning, c.warning}));
      EXPECT_TRUE(a.analytics.Calls().empty());
      EXPECT_TRUE(a.sdk.Calls().empty());
      EXPECT_TRUE(a.Infos().empty());
    }
  }
}

TEST(AnalyticsManager, ProductionVersionIsSetFromTheVersionAtCreationOnly) {
  AnalyticsWorld a({false, "0.9.1", true});
  EXPECT_FALSE(a.manager->productionVersion);
  a.w.services().app.version = "1.0";  // read once, at creation
  a.manager->SendEvent(AnalyticsEvent::RateUs);
  EXPECT_EQ(a.Warnings(), std::vector<std::string>{"Can't send analytic. Non-production version code"});
  // A version flag authored on means production, whatever the text.
  a.manager->productionVersion = true;
  // The check is still on, so only the flag lets this one through. RateUs never flushes, so
  // exactly one recorded call means the earlier send was dropped and this one reported.
  a.manager->SendEvent(AnalyticsEvent::RateUs);
  EXPECT_EQ(a.analytics.Calls().size(), 1u);
}

TEST(AnalyticsManager, EachServiceGetsItsOwnCopyOfTheCallersMap) {
  AnalyticsWorld a;
  EventParameters fields{{"ad_type", "rewarded"}, {"result", "watched"}};
  a.manager->SendEvent(AnalyticsEvent::VideoAdsWatch, fields);
  // Changes one existing key and adds a new one after sending. A recorder that shared the caller's
  // map would show "changed" and "extra" below.
  fields.Set("result", "changed").Set("extra", 1);
  const EventParameters sent{{"ad_type", "rewarded"}, {"result", "watched"}};
  EXPECT_EQ(a.analytics.Calls().at(0).parameters, sent);
  EXPECT_EQ(a.sdk.Calls().at(0).parameters, sent);
}

TEST(AnalyticsManager, LogLineListsTheMapInItsOrderAndDropsOnlyTheFinalComma) {
  struct Case {
    EventParameters fields;
    std::string tail;
  };
  // With a comma after every pair, the first row builds "a:1,b:," and loses the last comma. In the
  // third, the comma inside "x," stays beside the separator, and zeta before alpha shows that keys
  // are not sorted. An empty map still prints its braces, unlike an event sent without a map.
  const Case cases[] = {
      {{{"a", 1}, {"b", ""}}, "\\n {a:1,b:}"},
      {{}, "\\n {}"},
      {{{"zeta", "x,"}, {"alpha", -4}}, "\\n {zeta:x,,alpha:-4}"},
      {{{"only", "trailing,"}}, "\\n {only:trailing,}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    AnalyticsWorld a;
    a.manager->SendEvent(AnalyticsEvent::RateUs, c.fields);
    EXPECT_EQ(a.Infos(), std::vector<std::string>{"<color=yellow>Event: rate_us, Time: " + a.Stamp() + c.tail + "</color>"});
  }
}

}  // namespace
}  // namespace tiedown
