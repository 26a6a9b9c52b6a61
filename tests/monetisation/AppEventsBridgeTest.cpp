/*
 * Checks when AppEventsBridge asks the app-events SDK to initialise and when it reports an
 * activation, at launch and on each return from the background. The recording SDK either completes
 * initialisation at once or holds the requests until CompleteInitialisation is called, which lets
 * a test look at the state in between.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestWorld.h"
#include "monetisation/AppEventsBridge.h"

namespace tiedown {
namespace {

using Kind = RecordingAppEventsSdk::Call::Kind;

struct BridgeWorld {
  test::TestWorld w;
  RecordingAppEventsSdk& sdk = w.services().analytics.recordingAppEvents;

  // The completion mode must be chosen before the bridge is added, because its first request is
  // made by the end of the frame run here.
  explicit BridgeWorld(bool completeAtOnce = false) {
    sdk.completeAtOnce = completeAtOnce;
    w.WithCoreManagers();
    w.Add<AppEventsBridge>("AppEventsBridge");
    w.Frame();
  }
  ~BridgeWorld() { w.Quit(); }

  std::vector<Kind> Kinds() const {
    std::vector<Kind> kinds;
    for (const auto& call : sdk.Calls())
      if (call.kind != Kind::Flush) kinds.push_back(call.kind);  // the pause flush is the bundle's
    return kinds;
  }
};

TEST(AppEventsBridge, FirstLaunchInitialisesAndReportsOneActivationWhenTheSdkIsReady) {
  BridgeWorld b;
  EXPECT_EQ(b.Kinds(), std::vector<Kind>{Kind::Initialise}) << "no activation before the SDK is ready";
  b.sdk.CompleteInitialisation();
  EXPECT_EQ(b.Kinds(), (std::vector<Kind>{Kind::Initialise, Kind::Activation}));
  // Further frames must not report again; activation follows launch and resume, not the frame
  // loop.
  b.w.Frames(3);
  EXPECT_EQ(b.sdk.Count(Kind::Activation), 1);
}

TEST(AppEventsBridge, EveryResumeReportsOneActivationAndGoingToTheBackgroundNothing) {
  BridgeWorld b(/*completeAtOnce=*/true);
  EXPECT_EQ(b.Kinds(), (std::vector<Kind>{Kind::Initialise, Kind::Activation}));
  b.w.loop().AppPause(true);
  EXPECT_EQ(b.sdk.Count(Kind::Activation), 1);
  b.w.loop().AppPause(false);
  b.w.loop().AppPause(true);
  b.w.loop().AppPause(false);
  // One activation from launch plus one for each of the two resumes.
  EXPECT_EQ(b.Kinds(), (std::vector<Kind>{Kind::Initialise, Kind::Activation, Kind::Activation, Kind::Activation}))
      << "a ready SDK is not initialised again";
}

TEST(AppEventsBridge, AResumeBeforeTheSdkIsReadyAsksAgain) {
  BridgeWorld b;
  b.w.loop().AppPause(true);
  b.w.loop().AppPause(false);
  EXPECT_EQ(b.Kinds(), (std::vector<Kind>{Kind::Initialise, Kind::Initialise}));
  EXPECT_EQ(b.sdk.PendingCompletions(), 2u);
  // Each request's completion reports: the reuse of one completion does not merge requests.
  b.sdk.CompleteInitialisation();
  EXPECT_EQ(b.sdk.Count(Kind::Activation), 2);
}

// Uses TestWorld directly so that Quit can come before the completion while the world, which holds
// the SDK, is still alive. The completion therefore must not depend on the bridge still existing.
TEST(AppEventsBridge, ACompletionAfterTheBridgeIsGoneStillReports) {
  test::TestWorld w;
  RecordingAppEventsSdk& sdk = w.services().analytics.recordingAppEvents;
  w.WithCoreManagers();
  w.Add<AppEventsBridge>("AppEventsBridge");
  w.Frame();
  w.Quit();
  sdk.CompleteInitialisation();
  EXPECT_EQ(sdk.Count(Kind::Activation), 1);
}

}  // namespace
}  // namespace tiedown
