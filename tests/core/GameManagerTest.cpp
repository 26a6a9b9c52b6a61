/*
 * Checks that the game manager sends Home once, in the first frame and ahead of the frame steps,
 * and that it turns Pause and Unpause into time scales of 0 and 1.
 */
#include "core/GameManager.h"

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "core/EventManager.h"

namespace tiedown {
namespace {

using test::TestWorld;

struct HomeCounter : ManagedBehaviour, ISubscriber {
  int homes = 0;
  std::uint64_t frameOfFirstHome = 0;
  bool frameStepBeforeHome = false;
  void OnCreate() override { SubscribeToBus(*this); }
  void OnDestruction() override { UnsubscribeFromBus(*this); }
  // Set once a frame step runs while no Home has arrived, and kept set by the |= even if one comes
  // later.
  void HandleFrame() override { frameStepBeforeHome |= homes == 0; }
  void Reaction(Message m, const MessageParameters&) override {
    // Other messages stop at the first test, so homes counts Home alone; the frame number is
    // stored for the first one and not overwritten.
    if (m == Message::Home && homes++ == 0) frameOfFirstHome = GetScene().GetTime().FrameCount();
  }
};

TEST(GameManagerTest, FirstFrameSendsHomeBeforeAnyPerFrameStep) {
  TestWorld world;
  world.WithCoreManagers();
  auto& counter = world.Add<HomeCounter>();
  world.Frames(3);
  EXPECT_EQ(counter.homes, 1);
  EXPECT_EQ(counter.frameOfFirstHome, 1u);
  EXPECT_FALSE(counter.frameStepBeforeHome);
}

TEST(GameManagerTest, PauseStopsTimeAndUnpauseSetsExactlyOne) {
  TestWorld world;
  world.WithCoreManagers();
  world.Frame();
  EventManager& bus = EventManager::Instance().Get();
  // Scales other than 1 show that nothing is saved and restored: after 0.5, and after 2 with a
  // Pause between, Unpause gives 1.
  world.time().SetTimeScale(0.5f);
  bus.Event(Message::Unpause);
  EXPECT_EQ(world.time().TimeScale(), 1.0f) << "not the earlier value";
  world.time().SetTimeScale(2.0f);
  bus.Event(Message::Pause);
  EXPECT_EQ(world.time().TimeScale(), 0.0f);
  double before = world.time().TimeSinceStart();
  world.Frames(5);
  EXPECT_EQ(world.time().TimeSinceStart(), before);
  bus.Event(Message::Unpause);
  EXPECT_EQ(world.time().TimeScale(), 1.0f);
}

}  // namespace
}  // namespace tiedown
