#include "core/IAttemptState.h"

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "core/ManagedBehaviour.h"

namespace tiedown {
namespace {

using test::TestWorld;

// Provides the attempt state on creation, as the gameplay manager does.
struct Attempt : ManagedBehaviour, IAttemptState {
  bool on = false;
  bool Gameplay() const override { return on; }
  void OnCreate() override {
    ManagedBehaviour::OnCreate();
    ProvideAttemptState(GetScene(), *this, GetLifeline());
  }
};

// A duplicate manager is destroyed at the end of its first frame: had it taken over, the ads
// would read a dead attempt state every frame after.
TEST(AttemptStateTest, TheFirstLiveProviderAnswersUntilItIsGoneThenTheNextOne) {
  TestWorld world;
  Attempt& first = world.Add<Attempt>("First");
  world.Add<Attempt>("Second");
  EXPECT_FALSE(CurrentAttemptState()) << "nothing before the creation steps";
  world.Start();
  first.on = true;
  EXPECT_EQ(CurrentAttemptState().TryGet(), &first);
  EXPECT_TRUE(CurrentAttemptState()->Gameplay());

  world.scene().Destroy(first.GetSceneObject());
  world.Frame();
  EXPECT_FALSE(CurrentAttemptState());
  EXPECT_THROW(CurrentAttemptState()->Gameplay(), MissingReferenceError) << "a destroyed provider reads as missing";

  Attempt& third = world.Add<Attempt>("Third");
  world.Frame();
  EXPECT_EQ(CurrentAttemptState().TryGet(), &third);
}

}  // namespace
}  // namespace tiedown
