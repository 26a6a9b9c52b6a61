#include "platform/scene/RoutineScheduler.h"

#include <gtest/gtest.h>

#include "TestWorld.h"

namespace tiedown {
namespace {

struct Host : Behaviour {};

// Slots are reused as soon as a routine ends; only the generation tells an old handle from
// the routine that now lives in its slot.
TEST(RoutineSchedulerTest, AReusedSlotNeverRevivesAnOldHandle) {
  test::TestWorld world;
  Host& host = world.Add<Host>();
  world.Start();
  RoutineScheduler& routines = world.scene().Routines();
  int frames = 0;
  const RoutineHandle first = routines.Start(host, [&] { return ++frames < 2 ? Wait::NextFrame() : Wait::Done(); });
  EXPECT_TRUE(routines.IsRunning(first));
  world.Frame();
  EXPECT_FALSE(routines.IsRunning(first));

  bool secondDone = false;
  const RoutineHandle second = routines.Start(host, [&, steps = 0]() mutable {
    if (++steps < 3) return Wait::NextFrame();
    secondDone = true;
    return Wait::Done();
  });
  ASSERT_EQ(second.index, first.index) << "the test needs the freed slot to be reused";
  EXPECT_FALSE(routines.IsRunning(first)) << "the old handle stays finished";
  EXPECT_TRUE(routines.IsRunning(second));
  world.Frame();
  EXPECT_TRUE(routines.IsRunning(second)) << "still running mid-way";
  world.Frame();
  EXPECT_TRUE(secondDone);
  EXPECT_FALSE(routines.IsRunning(second));
  EXPECT_EQ(routines.RunningCount(), 0u);
}

}  // namespace
}  // namespace tiedown
