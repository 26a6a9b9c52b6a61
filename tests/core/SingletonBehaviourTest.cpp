#include "core/SingletonBehaviour.h"

#include <gtest/gtest.h>

#include "TestWorld.h"

namespace tiedown {
namespace {

using test::TestWorld;

struct Keeper : SingletonBehaviour<Keeper> {
  int creationSteps = 0;
  void OnCreate() override {
    SingletonBehaviour::OnCreate();
    ++creationSteps;  // runs to its end even on a duplicate
  }
};

TEST(SingletonBehaviourTest, InstanceIsEmptyUntilCreationAndMissingAfterDestruction) {
  {
    TestWorld world;
    world.WithCoreManagers();
    Keeper& keeper = world.Add<Keeper>();
    EXPECT_FALSE(Keeper::Instance()) << "not searched for before the creation step";
    world.Start();
    EXPECT_EQ(Keeper::Instance().TryGet(), &keeper);
  }
  EXPECT_FALSE(Keeper::Instance());
  EXPECT_THROW(Keeper::Instance().Get(), MissingReferenceError) << "a destroyed instance reads as missing";
}

TEST(SingletonBehaviourTest, SecondInstanceDestroysItsOwnObjectAtTheEndOfTheFrame) {
  TestWorld world;
  world.WithCoreManagers();
  Keeper& first = world.Add<Keeper>("First");
  Keeper& second = world.Add<Keeper>("Second");
  SceneObject& secondObject = second.GetSceneObject();
  auto secondHandle = secondObject.SelfRef();
  world.Start();
  EXPECT_EQ(second.creationSteps, 1);
  EXPECT_EQ(Keeper::Instance().TryGet(), &first);
  EXPECT_TRUE(secondHandle) << "destruction waits for the end of the frame";
  world.Frame();
  EXPECT_FALSE(secondHandle);
  EXPECT_EQ(Keeper::Instance().TryGet(), &first);
  EXPECT_EQ(world.log().Count(LogLevel::Warning) + world.log().Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace tiedown
