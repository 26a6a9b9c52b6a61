#include <gtest/gtest.h>

#include "TestWorld.h"
#include "audio/VibrationManager.h"
#include "data/DataManager.h"

namespace tiedown {
namespace {

struct VibrationWorld {
  test::TestWorld w;
  RecordingHaptics& haptics = w.services().audio.recordingHaptics;
  VibrationManager* vibration = nullptr;

  explicit VibrationWorld(std::vector<VibrationUnit> units, int storedSwitch = 1) {
    w.services().memoryStore.SetInt("FirstLaunch", 1);
    w.services().memoryStore.SetInt("VibrationState", storedSwitch);
    w.WithCoreManagers();
    w.Add<DataManager>("DataManager");
    vibration = &w.Add<VibrationManager>("VibrationManager");
    vibration->vibrationUnits = std::move(units);
    w.Frame();
  }
};

VibrationUnit Unit(VibrationEvent e, std::int64_t ms, bool continous = false, float waitDelay = 0) {
  VibrationUnit u;
  u.vibrationEvent = e;
  u.mileseconds = ms;
  u.continous = continous;
  u.waitDelay = waitDelay;
  return u;
}

TEST(VibrationManager, TheStoredSwitchIsReadAtEveryRequest) {
  struct Case {
    int stored;
    bool vibrates;
  };
  for (const Case c : {Case{1, true}, Case{0, false}, Case{2, true}, Case{-1, true}}) {
    SCOPED_TRACE(c.stored);
    VibrationWorld v({Unit(VibrationEvent::Victory, 400, true, 1)}, c.stored);
    v.vibration->Vibrate(VibrationEvent::Victory);
    EXPECT_EQ(v.haptics.Requests(), c.vibrates ? std::vector<std::int64_t>{400} : std::vector<std::int64_t>{});
    EXPECT_EQ(v.vibration->vibrationUnits[0].busy, c.vibrates) << "switched off, no cool-down starts";
  }
  // Switching off mid-run takes effect at the next request.
  VibrationWorld v({Unit(VibrationEvent::Victory, 400)});
  v.w.services().memoryStore.SetInt("VibrationState", 0);
  v.vibration->Vibrate(VibrationEvent::Victory);
  EXPECT_TRUE(v.haptics.Requests().empty());
}

TEST(VibrationManager, CoolDownDropsRequestsUntilItEnds) {
  VibrationWorld v({Unit(VibrationEvent::LockConnected, 30, true, 0.5f), Unit(VibrationEvent::ButtonPress, 15),
                    Unit(VibrationEvent::LockConnected, 999)});
  v.vibration->Vibrate(VibrationEvent::LockConnected);
  v.vibration->Vibrate(VibrationEvent::LockConnected);  // same frame: dropped, and the second entry is never used
  v.vibration->Vibrate(VibrationEvent::ButtonPress);
  v.vibration->Vibrate(VibrationEvent::ButtonPress);  // no cool-down: both vibrate
  v.vibration->Vibrate(VibrationEvent::GameOver);     // no entry
  EXPECT_EQ(v.haptics.Requests(), (std::vector<std::int64_t>{30, 15, 15}));

  v.w.Frames(4, 0.1f);
  v.vibration->Vibrate(VibrationEvent::LockConnected);  // 0.4 s: still cooling down
  v.w.Frames(2, 0.1f);
  v.vibration->Vibrate(VibrationEvent::LockConnected);  // 0.6 s
  EXPECT_EQ(v.haptics.Requests(), (std::vector<std::int64_t>{30, 15, 15, 30}));

  // Every vibration is in the log at debug level, and only there.
  EXPECT_EQ(v.w.log().Count(LogLevel::Debug, "Haptics: vibrate 30 ms"), 2);
  EXPECT_EQ(v.w.log().Count(LogLevel::Debug, "Haptics: vibrate 15 ms"), 2);
  EXPECT_EQ(v.w.log().Count(LogLevel::Info), 0);
}

TEST(VibrationManager, CoolDownStandsStillWithTime) {
  VibrationWorld v({Unit(VibrationEvent::LockConnected, 30, true, 0.5f)});
  v.vibration->Vibrate(VibrationEvent::LockConnected);
  v.w.time().SetTimeScale(0);
  v.w.Frames(30, 0.1f);
  v.vibration->Vibrate(VibrationEvent::LockConnected);
  EXPECT_EQ(v.haptics.Requests().size(), 1u);
  v.w.time().SetTimeScale(1);
  v.w.Frames(6, 0.1f);
  v.vibration->Vibrate(VibrationEvent::LockConnected);
  EXPECT_EQ(v.haptics.Requests().size(), 2u);
}

// A cool-down asked for while the manager's object is inactive is hosted by the game manager
// and outlives the manager: its end finds the manager gone, which is logged, not touched.
TEST(VibrationManager, CoolDownThatOutlivesTheManagerFindsItMissing) {
  VibrationWorld v({Unit(VibrationEvent::LockConnected, 30, true, 0.5f)});
  v.vibration->GetSceneObject().SetActive(false);
  v.vibration->Vibrate(VibrationEvent::LockConnected);
  v.w.scene().Destroy(v.vibration->GetSceneObject());
  v.w.Frames(6, 0.1f);
  EXPECT_EQ(v.haptics.Requests().size(), 1u);
  EXPECT_EQ(v.w.log().Count(LogLevel::Error, "MissingReferenceError in GameManager"), 1);
  EXPECT_EQ(v.w.log().Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace tiedown
