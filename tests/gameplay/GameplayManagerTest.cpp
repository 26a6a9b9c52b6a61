#include "gameplay/GameplayManager.h"

#include <gtest/gtest.h>

#include "GameplayWorld.h"
#include "gameplay/CargoLabel.h"
#include "gameplay/InputManager.h"
#include "gameplay/RagdollController.h"

namespace tiedown {
namespace {

using test::GameplayWorld;
using Call = RecordingAnalyticsService::Call;

EventParameters Start(int level, int count) {
  return {{"level", level}, {"level_count", count}, {"level_loop", 0}, {"level_random", 0}};
}
EventParameters Finish(int level, int count, const char* result, int time) {
  return {{"level", level}, {"level_count", count}, {"level_loop", 0},
          {"level_random", 0}, {"result", result}, {"time", time}};
}

// A fresh store: Home shows the hint on the first rope of the fresh set-up; the first pick-up
// starts the attempt once (count 1, hint hidden, start report), a second pick-up only changes
// the active rope.
TEST(GameplayManagerTest, TheFirstPickUpStartsOneAttemptAndHidesTheHint) {
  GameplayWorld g;
  g.Start();
  ASSERT_EQ(g.gameplay->currentRopeUnits.size(), 2u) << "the inactive rope is left out";
  EXPECT_TRUE(g.tutorial->IsActiveSelf());
  const Transform& first = g.gameplay->currentRopeUnits[0]->GetTransform();
  EXPECT_EQ(first.GetSceneObject().Name(), "RopeA");
  EXPECT_EQ(g.tutorial->GetTransform().Position(), first.Position());
  EXPECT_FALSE(g.gameplay->Gameplay());

  const Ref<RopeUnit> a = g.gameplay->currentRopeUnits[0], b = g.gameplay->currentRopeUnits[1];
  g.gameplay->AssignActivePin(a);
  EXPECT_TRUE(g.gameplay->Gameplay());
  EXPECT_FALSE(g.tutorial->IsActiveSelf());
  EXPECT_EQ(g.data->LevelCount(), 1);
  g.gameplay->RemoveActivePin();
  EXPECT_FALSE(g.gameplay->activeRopeUnit);
  g.gameplay->AssignActivePin(b);
  EXPECT_EQ(g.gameplay->activeRopeUnit, b);
  EXPECT_EQ(g.recorder->Count(Message::GameStart), 1);
  EXPECT_EQ(g.data->LevelCount(), 1);
  EXPECT_EQ(g.Reports(), (std::vector<Call>{{Call::Kind::Report, "level_start", Start(1, 1)}}));
}

// Level 1's set-up without an active rope (the loader refuses such a level file; one made in
// code can still have none): the hint has nothing to point at and stays hidden, and the Home
// dispatch goes on to the subscribers after the gameplay manager.
TEST(GameplayManagerTest, HomeOnLevelOneWithoutARopeHidesTheHintAndReachesEveryone) {
  GameplayWorld g;
  auto bare = Template::FromJson(Json::parse(R"({"objects": [{"name": "Bare"}]})"), "test/Bare.json", g.assets);
  ASSERT_TRUE(bare.Ok()) << bare.ErrorMessage();
  g.levels->levels[0]->levelSetup = bare.Value();
  g.Start();
  EXPECT_EQ(g.SetupName(), "Bare");
  EXPECT_TRUE(g.gameplay->currentRopeUnits.empty());
  EXPECT_FALSE(g.tutorial->IsActiveSelf());
  EXPECT_EQ(g.recorder->Count(Message::Home), 1) << "registered after the gameplay manager";
  EXPECT_EQ(g.world.log().Count(LogLevel::Error, "MissingReferenceError"), 0);
  EXPECT_TRUE(g.world.log().Contains(LogLevel::Error, "Level 1's set-up has no active rope unit")) << "told, not silent";
}

// Won on stored level 5: level 6 stored, the attempt over, and the finish report names level 6
// with the whole seconds played; the next Home hides the hint on levels other than 1.
TEST(GameplayManagerTest, VictoryAdvancesTheLevelBeforeTheReport) {
  GameplayWorld g(6);
  g.world.services().memoryStore.SetInt("FirstLaunch", 1);
  g.world.services().memoryStore.SetInt("Level", 5);
  g.world.services().memoryStore.SetInt("VibrationState", 1);
  g.Start();
  EXPECT_FALSE(g.tutorial->IsActiveSelf());
  g.gameplay->AssignActivePin(g.gameplay->currentRopeUnits[0]);
  g.Steps(130);  // 2.6 s
  g.Send(Message::Victory);
  EXPECT_EQ(g.data->Level(), 6);
  EXPECT_FALSE(g.gameplay->Gameplay());
  EXPECT_EQ(g.Reports().back(), (Call{Call::Kind::Report, "level_finish", Finish(6, 1, "win", 2)}));
  EXPECT_EQ(g.world.services().audio.recordingHaptics.Requests(), std::vector<std::int64_t>{300}) << "the win's haptic";
  EXPECT_EQ(g.world.log().Count(LogLevel::Error), 0) << ::testing::PrintToString(g.world.log().Texts(LogLevel::Error));
}

// Restart during an attempt: the "restart" report first, then the nested Home resets the
// attempt, the play time and the ropes to a fresh copy; the stored level is unchanged.
// After a win, a restart reports the advanced level and loads the next level.
TEST(GameplayManagerTest, RestartReportsThenReloads) {
  GameplayWorld g;
  g.Start();
  g.gameplay->AssignActivePin(g.gameplay->currentRopeUnits[0]);
  g.Steps(60);
  const Ref<RopeUnit> before = g.gameplay->currentRopeUnits[0];
  g.Send(Message::GameRestart);
  EXPECT_EQ(g.Reports().back(), (Call{Call::Kind::Report, "level_finish", Finish(1, 1, "restart", 1)}));
  EXPECT_FALSE(g.gameplay->Gameplay());
  EXPECT_EQ(g.gameplay->playTime, 0);
  EXPECT_NE(g.gameplay->currentRopeUnits[0], before) << "ropes of the fresh copy";
  EXPECT_EQ(g.data->Level(), 1);
  EXPECT_EQ(g.SetupName(), "Level1");

  g.gameplay->AssignActivePin(g.gameplay->currentRopeUnits[0]);
  g.Send(Message::Victory);
  g.Send(Message::GameRestart);
  EXPECT_EQ(g.Reports().back(), (Call{Call::Kind::Report, "level_finish", Finish(2, 2, "restart", 0)}));
  EXPECT_EQ(g.SetupName(), "Level2");
}

// PlayerFail sends GameOver inside its own dispatch, so a later subscriber hears GameOver
// first; cargo after the loss changes nothing; a new pick-up starts another attempt.
TEST(GameplayManagerTest, LossesEndTheAttemptOnceAndANewPickUpStartsAnother) {
  GameplayWorld g;
  g.Start();
  g.gameplay->AssignActivePin(g.gameplay->currentRopeUnits[0]);
  g.recorder->heard.clear();
  g.Send(Message::PlayerFail);
  EXPECT_EQ(g.recorder->heard, (std::vector<Message>{Message::GameOver, Message::PlayerFail}));
  EXPECT_FALSE(g.gameplay->Gameplay());
  g.gameplay->CargoDropped();
  EXPECT_EQ(g.recorder->Count(Message::GameOver), 1);
  EXPECT_EQ(g.Reports().back(), (Call{Call::Kind::Report, "level_finish", Finish(1, 1, "lose", 0)}));
  g.gameplay->AssignActivePin(g.gameplay->currentRopeUnits[0]);
  EXPECT_EQ(g.data->LevelCount(), 2);
  EXPECT_EQ(g.Reports().back(), (Call{Call::Kind::Report, "level_start", Start(1, 2)}));
}

// A dropped piece of cargo is named by its label, else by the passenger it belongs to, else
// "cargo", and placed by the side of the bed it is furthest out on, seen from behind the
// truck. Each drop ends its own attempt on the same level, so the losses in a row count up;
// a loss told only by a message (PlayerFail) has no description.
TEST(GameplayManagerTest, ADropSaysWhatFellAndOffWhichSideAndCountsTheLossesInARow) {
  const struct {
    const char* label;  // none: no CargoLabel
    bool passenger;
    Vec3 offset;        // from the truck
    const char* said;
  } cases[] = {
      {"crate", false, {0.2f, 0, -4}, "The crate fell off the back."},
      {"barrel", false, {-2, 0, 0.5f}, "The barrel fell off the left side."},
      {"fragile box", false, {1.8f, 0, -1}, "The fragile box fell off the right side."},
      {nullptr, false, {0, 0, 3.5f}, "The cargo fell off the front."},
      {nullptr, true, {1.5f, 0, 0}, "The passenger fell off the right side."},
  };
  GameplayWorld g;
  g.Start();
  Scene& scene = g.world.scene();
  int losses = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    g.gameplay->AssignActivePin(g.gameplay->currentRopeUnits[0]);
    SceneObject& holder = scene.CreateObject("Holder");
    if (c.passenger) holder.AddComponent<RagdollController>();
    SceneObject& cargo = scene.CreateObject("Cargo", &holder.GetTransform());
    if (c.label) cargo.AddComponent<CargoLabel>().label = c.label;
    cargo.GetTransform().SetPosition(g.truck->GetTransform().Position() + c.offset);
    g.gameplay->CargoDropped(cargo);
    EXPECT_FALSE(g.gameplay->Gameplay());
    EXPECT_EQ(g.gameplay->LossDescription(), c.said);
    EXPECT_EQ(g.gameplay->LossesInARow(), ++losses);
  }
  g.gameplay->AssignActivePin(g.gameplay->currentRopeUnits[0]);
  EXPECT_EQ(g.gameplay->LossDescription(), "") << "a new attempt has lost nothing yet";
  g.Send(Message::PlayerFail);
  EXPECT_EQ(g.gameplay->LossDescription(), "");
  EXPECT_EQ(g.gameplay->LossesInARow(), ++losses);
  g.gameplay->AssignActivePin(g.gameplay->currentRopeUnits[0]);
  g.Send(Message::Victory);
  EXPECT_EQ(g.gameplay->LossesInARow(), 0) << "a win starts the count over";
}

// Play time runs in scaled time only during an attempt.
TEST(GameplayManagerTest, PlayTimeCountsScaledTimeDuringTheAttemptOnly) {
  GameplayWorld g;
  g.Start();
  g.Steps(50);
  EXPECT_EQ(g.gameplay->playTime, 0) << "before the attempt";
  g.gameplay->AssignActivePin(g.gameplay->currentRopeUnits[0]);
  g.Steps(50);
  EXPECT_NEAR(g.gameplay->playTime, 1.0f, 1e-3f);
  g.world.time().SetTimeScale(0);
  g.Steps(50);
  EXPECT_NEAR(g.gameplay->playTime, 1.0f, 1e-3f) << "paused";
}

// StartRide blocks the ropes collected on Home, one deactivated since included; the rope that
// was inactive on Home is not blocked.
TEST(GameplayManagerTest, StartRideBlocksTheRopesCollectedOnHome) {
  GameplayWorld g;
  g.Start();
  std::vector<Ref<RopeUnit>> all = g.levels->currentLevelSetup->FindAllInSubtree<RopeUnit>(SubtreeSearch::IncludeInactive);
  ASSERT_EQ(all.size(), 3u);
  g.gameplay->currentRopeUnits[1]->GetSceneObject().SetActive(false);
  g.Send(Message::StartRide);
  EXPECT_TRUE(all[0]->blocked);
  EXPECT_TRUE(all[1]->blocked);
  EXPECT_FALSE(all[2]->blocked);
}

TEST(InputManagerTest, ActiveFromCreationAndOnStartOrRestart) {
  test::TestWorld w;
  w.WithCoreManagers();
  auto& input = w.Add<InputManager>();
  w.Frame();
  EXPECT_TRUE(input.active);
  input.active = false;
  EventManager::Instance()->Event(Message::GameStart);
  EXPECT_TRUE(input.active);
  input.active = false;
  EventManager::Instance()->Event(Message::GameOver);
  EXPECT_FALSE(input.active);
  EventManager::Instance()->Event(Message::GameRestart);
  EXPECT_TRUE(input.active);
}

}  // namespace
}  // namespace tiedown
