// The real game scene, loaded as the game loads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game.h"
#include "TempDir.h"
#include "app/ShippedGame.h"
#include "core/EventManager.h"
#include "data/DataManager.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/LevelManager.h"
#include "gameplay/Locker.h"
#include "gameplay/RideProfile.h"
#include "gameplay/RopeUnit.h"
#include "platform/scene/Camera.h"
#include "gameplay/Truck.h"
#include "platform/store/SqliteKeyValueStore.h"

namespace tiedown {
namespace {

// The shipped assets with a fresh data folder of the test's own.
class GameSceneTest : public ::testing::Test, protected test::ShippedGameFolder {};

std::vector<std::string> CreationOrder(Game& game) {
  std::vector<std::string> names;
  for (Behaviour* b : game.GetScene().Behaviours()) names.push_back(game.GetScene().Registry()->NameOf(*b));
  return names;
}

// Managers reach the bus in their creation step and the store in their first frame, so the
// scene file's order is what makes start-up work.
TEST_F(GameSceneTest, CreationOrderMeetsWhatStartUpDependsOn) {
  Game game(Options());
  ASSERT_TRUE(game.Load().Ok());
  game.Frames(1);
  auto order = CreationOrder(game);
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), "EventManager");
  auto position = [&](const std::string& name) {
    return std::find(order.begin(), order.end(), name) - order.begin();
  };
  const auto present = [&](const std::string& name) { return position(name) < static_cast<long>(order.size()); };
  ASSERT_TRUE(present("DataManager"));
  ASSERT_TRUE(present("GameManager"));
  const std::pair<const char*, const char*> before[] = {
      {"DataManager", "LevelManager"},   // the fixed-level option writes the store on creation
      {"LevelManager", "GameplayManager"},  // Home: the level exists before its ropes are collected
      {"DataManager", "UIManager"},      // toggle messages: stored before the UI re-reads them
      {"DataManager", "GameManager"},    // first frames: defaults seeded before Home is sent
      {"DataManager", "AudioManager"},   // first frames: volumes read from a seeded store
  };
  for (auto [first, second] : before) {
    if (!present(first) || !present(second)) continue;  // a manager still to come
    EXPECT_LT(position(first), position(second)) << first << " before " << second;
  }
  // The data store is the first behaviour with a first-frame step that does anything.
  EXPECT_EQ(position("DataManager"), 1);
  game.Quit();
}

TEST_F(GameSceneTest, FirstLaunchSeedsTheStoreAndALaterLaunchKeepsIt) {
  {
    Game game(Options());
    ASSERT_TRUE(game.Load().Ok());
    game.Frames(1);
    EXPECT_EQ(DataManager::Instance()->Level(), 1);
    DataManager::Instance()->SetLevel(7);
    DataManager::Instance()->SetCoins(50);
    game.Quit();
  }
  Game game(Options());
  ASSERT_TRUE(game.Load().Ok());
  game.Frames(2);
  EXPECT_EQ(DataManager::Instance()->Level(), 7);
  EXPECT_EQ(DataManager::Instance()->Coins(), 50);
  game.Quit();
}

// A first launch shows level 1 on the truck's level slot with the hint on its rope; the first
// pick-up starts an attempt, and a ride with nothing tied throws the crate off and loses.
TEST_F(GameSceneTest, FirstLaunchLoadsLevelOneAndAnUntiedRideLosesIt) {
  Game game(Options());
  ASSERT_TRUE(game.Load().Ok());
  game.Frames(1);
  const Ref<LevelManager> levels = LevelManager::Instance();
  const Ref<GameplayManager> gameplay = GameplayManager::Instance();
  ASSERT_TRUE(levels->currentLevelSetup);
  EXPECT_EQ(levels->currentLevelSetup->Name(), "Level01");
  ASSERT_TRUE(levels->currentLevelSetup->GetTransform().Parent());
  EXPECT_EQ(levels->currentLevelSetup->GetTransform().Parent()->GetSceneObject().Name(), "LevelSlot");
  ASSERT_EQ(gameplay->currentRopeUnits.size(), 1u);
  ASSERT_TRUE(gameplay->tutorial);
  EXPECT_TRUE(gameplay->tutorial->IsActiveSelf());

  gameplay->AssignActivePin(gameplay->currentRopeUnits[0]);
  EXPECT_TRUE(gameplay->Gameplay());
  EXPECT_EQ(DataManager::Instance()->LevelCount(), 1);
  EventManager::Instance()->Event(Message::StartRide);
  EXPECT_TRUE(gameplay->currentRopeUnits[0]->blocked);
  game.Frames(9 * 60);
  EXPECT_FALSE(gameplay->Gameplay()) << "the crate fell onto the road";
  EXPECT_GT(gameplay->truck->GetTransform().Position().z, 10.0f) << "the truck drove on down the road";
  EXPECT_EQ(DataManager::Instance()->Level(), 1) << "lost: the level stays";
  game.Quit();
}

// Each level brings its own ride: the one scene truck takes the set-up's curve, length and top
// speed when the set-up is made, in place of the ones the scene gave it.
TEST_F(GameSceneTest, TheLevelsSetUpHandsItsRideToTheTruck) {
  Game game(Options());
  ASSERT_TRUE(game.Load().Ok());
  game.Frames(1);
  const Ref<RideProfile> ride = LevelManager::Instance()->currentLevelSetup->GetComponent<RideProfile>();
  ASSERT_TRUE(ride) << "level 1's root carries its ride";
  const Truck& truck = GameplayManager::Instance()->truck.Get();
  EXPECT_EQ(truck.maxMovementSpeed, ride->maxMovementSpeed);
  EXPECT_NE(truck.maxMovementSpeed, 3.0f) << "not the scene's own value";
  EXPECT_EQ(truck.travelTime, ride->travelTime);
  EXPECT_EQ(truck.curve.Evaluate(0.04f), ride->curve.Evaluate(0.04f));
  game.Quit();
}

// Through the real pointer: a press on the lock end picks the rope up and starts the attempt;
// dragged over the locker (seen through the end itself) it snaps there before any release.
TEST_F(GameSceneTest, APointerDragPutsTheLockEndOnTheLocker) {
  Game game(Options());
  ASSERT_TRUE(game.Load().Ok());
  game.Seconds(0.5);  // the main menu arrives (its blocker up) before presses reach the world
  const Ref<GameplayManager> gameplay = GameplayManager::Instance();
  RopeUnit& rope = gameplay->currentRopeUnits.at(0).Get();
  const Ref<Locker> locker = LevelManager::Instance()->currentLevelSetup->FindInSubtree<Locker>();
  if (!locker) {
    ADD_FAILURE() << "level 1 has a locker";
    return game.Quit();
  }
  const Ref<Camera> camera = GameplayManager::Instance()->GetScene().FindComponent<Camera>();
  auto screenOf = [&](const Transform& t) {
    const Vec3 s = camera->WorldToScreen(t.Position());
    return Vec2{s.x, s.y};
  };
  InputState& input = game.GetServices().input;
  input.PointerDown(screenOf(rope._lock->GetTransform()));
  game.Frames(1);
  EXPECT_TRUE(rope.ropeInProgress) << "the press reached the lock end";
  EXPECT_TRUE(gameplay->Gameplay());
  input.PointerMove(screenOf(locker->GetTransform()));
  game.Frames(3);
  EXPECT_FALSE(rope.ropeInProgress);
  EXPECT_EQ(locker->currentRopeUnit.TryGet(), &rope);
  EXPECT_EQ(rope._lock->GetTransform().Parent(), &locker->lockAnchor.Get());
  const auto& played = game.GetServices().audio.recordingDevice.PlayedClips();
  EXPECT_NE(std::find(played.begin(), played.end(), "assets/audio/lock_connected.wav"), played.end())
      << "the snap is heard";
  EXPECT_EQ(game.GetServices().audio.recordingHaptics.Requests(), std::vector<std::int64_t>{40}) << "and felt";
  input.PointerUp(screenOf(locker->GetTransform()));
  game.Frames(10);
  EXPECT_EQ(rope._lock->GetTransform().Parent(), &locker->lockAnchor.Get()) << "the release after the snap does nothing";
  game.Quit();
}

}  // namespace
}  // namespace tiedown
