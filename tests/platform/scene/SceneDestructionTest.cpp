/*
 * Checks what a scene does with an object tree, or a single component, queued for destruction.
 * Each test builds named objects through the fixture, runs a frame, clears the journal, calls
 * Destroy and runs another frame, since the steps are expected by the end of that frame. The
 * journal is the shared state: behaviours append "name:step" to it, so order across objects can be
 * compared. Two tests use onDestroy to change the tree while it is being torn down.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestWorld.h"

namespace tiedown {
namespace {

using test::TestWorld;

/// Journals its disable and destruction steps and runs `onDestroy` inside the latter, the
/// place where level code parks pooled objects or builds last-moment objects.
struct Dying : Behaviour {
  // Must be set before the first step runs, because Note writes through it without a null check.
  std::vector<std::string>* journal = nullptr;
  std::function<void(Dying&)> onDestroy;
  void Note(const char* step) { journal->push_back(GetSceneObject().Name() + ":" + step); }
  void HandleDisable() override { Note("disable"); }
  void HandleDestroy() override {
    Note("destroy");
    if (onDestroy) onDestroy(*this);
  }
};

/// A started world whose objects carry a `Dying`; the journal outlives the world.
struct DestructionFixture {
  // Declared before the world: members are destroyed in reverse order, so steps run by the world's
  // teardown can still write here.
  std::vector<std::string> journal;
  TestWorld world;
  Dying& Add(const std::string& name, Transform* parent = nullptr) {
    Dying& d = world.Add<Dying>(name, parent);
    d.journal = &journal;
    return d;
  }
  Transform& T(Dying& d) { return d.GetTransform(); }
};

TEST(SceneDestructionTest, AnObjectMovedOutByADestructionStepLivesOn) {
  DestructionFixture f;
  Dying& pool = f.Add("Pool");
  Dying& level = f.Add("Level");
  Dying& effect = f.Add("Effect", &f.T(level));
  f.Add("Spark", &f.T(effect));
  // Runs in the middle of Level's destruction, before Effect's turn, and takes Effect with its
  // child Spark to a tree that is not dying.
  level.onDestroy = [&](Dying&) { f.T(effect).SetParent(&f.T(pool)); };
  f.world.Frame();
  f.journal.clear();

  f.world.scene().Destroy(level.GetSceneObject());
  f.world.Frame();
  EXPECT_EQ(f.journal, (std::vector<std::string>{"Level:disable", "Level:destroy"}))
      << "what left the subtree before its turn gets no steps";
  auto found = f.world.scene().Find("Spark");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->GetTransform().Parent(), &f.T(effect));
  EXPECT_EQ(f.T(pool).ChildCount(), 1u);
  EXPECT_FALSE(f.world.scene().Find("Level"));
  f.world.Frames(2);  // the survivors keep running in later frames
}

TEST(SceneDestructionTest, WhatADestructionStepAddsToTheDyingSubtreeIsDestroyedWithIt) {
  DestructionFixture f;
  Dying& outsider = f.Add("Outsider");
  Dying& level = f.Add("Level");
  level.onDestroy = [&](Dying& self) {
    f.Add("Built", &self.GetTransform());           // created under the dying object
    f.T(outsider).SetParent(&self.GetTransform());  // moved under it
    Dying& extra = self.GetSceneObject().AddComponent<Dying>();  // added to it
    // AddComponent bypasses the fixture's Add, so the journal has to be set here, before the new
    // component's first step.
    extra.journal = &f.journal;
  };
  f.world.Frame();
  const std::size_t objectsBefore = f.world.scene().ObjectCount();
  f.journal.clear();

  f.world.scene().Destroy(level.GetSceneObject());
  f.world.Frame();
  for (const char* step : {"Built:destroy", "Outsider:destroy"})
    EXPECT_NE(std::find(f.journal.begin(), f.journal.end(), step), f.journal.end()) << step;
  EXPECT_EQ(std::count(f.journal.begin(), f.journal.end(), "Level:destroy"), 2) << "the added component too";
  // Outsider and Level are the two objects lost from the earlier count; Built came after it and is
  // gone again, so it does not show in the difference.
  EXPECT_EQ(f.world.scene().ObjectCount(), objectsBefore - 2);
  EXPECT_TRUE(f.world.scene().Roots().empty());
  EXPECT_TRUE(f.world.scene().Behaviours().empty());
}

TEST(SceneDestructionTest, AnEnabledBehaviourIsDisabledThenDestroyedAndLeavesTheLists) {
  DestructionFixture f;
  Dying& root = f.Add("Root");
  Dying& child = f.Add("Child", &f.T(root));
  Dying& sleeping = f.Add("Sleeping", &f.T(root));
  sleeping.SetEnabled(false);
  f.Add("Other");
  f.world.Frame();
  f.journal.clear();

  f.world.scene().Destroy(root.GetSceneObject());
  f.world.Frame();
  // Parent first, then children in sibling order, with both steps of one object done before the
  // next begins. Sleeping was already disabled, so it gets the destroy step alone.
  EXPECT_EQ(f.journal, (std::vector<std::string>{"Root:disable", "Root:destroy", "Child:disable", "Child:destroy",
                                                 "Sleeping:destroy"}));
  ASSERT_EQ(f.world.scene().Behaviours().size(), 1u);
  EXPECT_EQ(f.world.scene().Behaviours()[0]->GetSceneObject().Name(), "Other");
  (void)child;
}

TEST(SceneDestructionTest, AComponentDestroyedAloneLeavesItsObject) {
  DestructionFixture f;
  Dying& d = f.Add("Holder");
  f.world.Frame();
  f.journal.clear();
  auto handle = RefTo(d);
  f.world.scene().Destroy(d);
  f.world.Frame();
  EXPECT_EQ(f.journal, (std::vector<std::string>{"Holder:disable", "Holder:destroy"}));
  EXPECT_FALSE(handle);
  ASSERT_TRUE(f.world.scene().Find("Holder"));
  EXPECT_EQ(f.world.scene().Find("Holder")->Components().size(), 1u) << "only the transform is left";
  EXPECT_TRUE(f.world.scene().Behaviours().empty());
}

}  // namespace
}  // namespace tiedown
