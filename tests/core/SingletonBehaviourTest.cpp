/*
 * Checks how the one instance of a component type is registered, looked up and dropped. A small
 * component is added to test worlds, the worlds are started or stepped by frames, and the lookup
 * is compared with the objects that were added. The cases cover a lone instance, a duplicate in
 * one scene, and two scenes run in turn.
 */
#include "core/SingletonBehaviour.h"

#include <gtest/gtest.h>

#include "TestWorld.h"

namespace tiedown {
namespace {

using test::TestWorld;

struct Keeper : SingletonBehaviour<Keeper> {
  // Counted only after the base step returns, so 1 on a duplicate shows that the base let the
  // derived step finish.
  int creationSteps = 0;
  void OnCreate() override {
    SingletonBehaviour::OnCreate();
    ++creationSteps;  // runs to its end even on a duplicate
  }
};

TEST(SingletonBehaviourTest, InstanceIsEmptyUntilCreationAndMissingAfterDestruction) {
  {
    // The inner scope ends the world before the last two checks, so they meet a destroyed
    // instance.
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
  // Taken before the start, because the reference may not be used once the frame below has
  // destroyed the object.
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

// A level checker runs scenes side by side: each keeps its own managers, and a lookup made
// while a scene runs answers for that scene.
TEST(SingletonBehaviourTest, EachSceneKeepsItsOwnInstance) {
  struct Probe : Behaviour {
    Keeper* seen = nullptr;
    void HandleFrame() override { seen = Keeper::Instance().TryGet(); }
  };
  TestWorld one, two;
  Keeper& first = one.WithCoreManagers().Add<Keeper>();
  Probe& probeOne = one.Add<Probe>();
  Keeper& second = two.WithCoreManagers().Add<Keeper>();
  Probe& probeTwo = two.Add<Probe>();
  // Scene one runs again after two: a lookup that answered with the latest scene would leave
  // `second` in probeOne.
  one.Frame();
  two.Frame();
  one.Frame();
  EXPECT_EQ(probeOne.seen, &first);
  EXPECT_EQ(probeTwo.seen, &second);
  EXPECT_TRUE(RefTo(first) && RefTo(second)) << "neither scene destroyed its manager as a duplicate";
  EXPECT_EQ(Keeper::Instance().TryGet(), &second) << "outside a frame: the scene started last";
  two.Quit();
  EXPECT_EQ(Keeper::Instance().TryGet(), &first) << "then the one still running";
}

}  // namespace
}  // namespace tiedown
