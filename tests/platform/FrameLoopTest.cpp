/*
 * Runs a test world frame by frame and compares the exact order of engine steps that recorder
 * components write to a shared journal. Tests clear the journal between phases, so each comparison
 * covers just the frames run since then. Together they pin down step order, physics stepping, late
 * creation, errors inside a step, deferred destruction and teardown, while the last test checks
 * the clock's own counters.
 */
#include "platform/FrameLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"

namespace tiedown {
namespace {

using test::TestWorld;

/// Writes every engine step it gets into a journal as "Name:step".
struct StepRecorder : Behaviour {
  explicit StepRecorder(std::vector<std::string>* j) : journal(j) {}
  std::vector<std::string>* journal;
  void Note(const char* step) { journal->push_back(GetSceneObject().Name() + ":" + step); }
  void HandleCreate() override { Note("create"); }
  void HandleFirstFrame() override { Note("first"); }
  void HandlePhysicsStep() override { Note("physics"); }
  void HandleFrame() override { Note("frame"); }
  void HandleAfterFrame() override { Note("after"); }
  void HandleDestroy() override { Note("destroy"); }
  void HandleQuit() override { Note("quit"); }
};

struct Fixture {
  std::vector<std::string> journal;  // outlives the world: teardown steps write to it
  TestWorld world;
  StepRecorder& Add(const std::string& name) {
    return world.scene().CreateObject(name).AddComponent<StepRecorder>(&journal);
  }
};

TEST(FrameLoopTest, OneFrameRunsTheStepsInOrder) {
  Fixture f;
  f.Add("A");
  f.Add("B");
  // One frame of 0.02 s is exactly one fixed step, so physics shows up once per object. Each step
  // visits both objects before the next step begins.
  f.world.Frame(0.02f);
  EXPECT_EQ(f.journal, (std::vector<std::string>{"A:create", "B:create", "A:first", "B:first", "A:physics",
                                                 "B:physics", "A:frame", "B:frame", "A:after", "B:after"}));
}

TEST(FrameLoopTest, PhysicsStepsFollowScaledTimeAndAreCappedAfterAStall) {
  Fixture f;
  f.Add("A");
  auto physicsSteps = [&] {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise; clearing afterwards makes the next count
    // start from zero.
    for (const auto& e : f.journal) n += e == "A:physics";
    f.journal.clear();
    return n;
  };
  f.world.Frame(0.05f);  // 2.5 steps: 2 now, the half carries over
  EXPECT_EQ(physicsSteps(), 2);
  // The 0.01 s left over from the previous frame plus this 0.01 s makes one full step of 0.02 s.
  f.world.Frame(0.01f);
  EXPECT_EQ(physicsSteps(), 1);
  f.world.time().SetTimeScale(0);
  // At time scale 0 a real second adds no scaled time, so no step falls due.
  f.world.Frame(1.0f);
  EXPECT_EQ(physicsSteps(), 0);
  f.world.time().SetTimeScale(1);
  // Five seconds would be 250 steps of 0.02 s, so the count can only equal the limit if the loop
  // cuts it off.
  f.world.Frame(5.0f);
  EXPECT_EQ(physicsSteps(), FrameLoop::kMaxPhysicsStepsPerFrame);
}

TEST(FrameLoopTest, WhatIsCreatedMidFrameStartsNextFrame) {
  Fixture f;
  auto& a = f.Add("A");
  struct Spawner : Behaviour {
    Fixture* f = nullptr;
    bool done = false;
    void HandleFrame() override {
      // The flag keeps the second frame from adding another object, which would blur what that
      // frame's journal shows.
      if (!done) f->Add("Late");
      done = true;
    }
  };
  f.world.Add<Spawner>().f = &f;
  f.world.Frame();
  (void)a;
  // The new object gets its creation step within the same frame but neither its frame nor its
  // after-frame step, so A still has the last entry.
  EXPECT_EQ(f.journal.back(), "A:after");
  EXPECT_NE(std::find(f.journal.begin(), f.journal.end(), "Late:create"), f.journal.end());
  f.journal.clear();
  f.world.Frame();
  EXPECT_EQ(f.journal.front(), "Late:first");
}

TEST(FrameLoopTest, MissingReferenceEndsOnlyTheCurrentStep) {
  struct Broken : Behaviour {
    Ref<SceneObject> target;
    int frames = 0;
    void HandleFrame() override {
      // Counted before the failing call, so the total shows that the component is called again in
      // the second frame despite the error in the first.
      ++frames;
      target->SetActive(false);  // empty handle
    }
  };
  Fixture f;
  auto& broken = f.world.Add<Broken>("Truck");
  // Created after the broken component, so its step comes later in the same pass and would be lost
  // if the error ended the pass.
  f.Add("After");
  f.world.Frames(2);
  EXPECT_EQ(broken.frames, 2);
  EXPECT_EQ(std::count(f.journal.begin(), f.journal.end(), "After:frame"), 2) << "the loop goes on";
  EXPECT_EQ(f.world.log().Texts(LogLevel::Error).at(0),
            "MissingReferenceError in Broken on 'Truck' during frame: Ref<SceneObject> is empty");
}

TEST(FrameLoopTest, DestructionHappensAtTheEndOfTheFrameAndStaysUsableUntilThen) {
  Fixture f;
  f.world.time().SetFixedDeltaTime(1000);  // no physics steps in this test
  auto& a = f.Add("A");
  f.Add("B");
  f.world.Frame();
  f.journal.clear();
  SceneObject& parent = a.GetSceneObject();
  auto& child = f.Add("Child");
  child.GetTransform().SetParent(&parent.GetTransform());
  auto handle = child.GetSceneObject().SelfRef();
  // Destroying only schedules the removal: both objects still run the whole next frame, and the
  // child even gets its creation and first-frame steps. Their destroy steps follow the last
  // after-frame step, parent before child.
  f.world.scene().Destroy(parent);
  EXPECT_TRUE(handle);
  f.world.Frame();
  EXPECT_FALSE(handle) << "children go with their parent";
  EXPECT_EQ(f.journal, (std::vector<std::string>{"Child:create", "Child:first", "A:frame", "B:frame", "Child:frame", "A:after",
                                                 "B:after", "Child:after", "A:destroy", "Child:destroy"}));
}

TEST(FrameLoopTest, TeardownQuitsAllThenDestroysInReverseCreationOrder) {
  Fixture f;
  f.Add("Bus");
  f.Add("Store");
  f.Add("Other");
  f.world.Frame();
  f.journal.clear();
  f.world.Quit();
  EXPECT_EQ(f.journal, (std::vector<std::string>{"Bus:quit", "Store:quit", "Other:quit", "Other:destroy",
                                                 "Store:destroy", "Bus:destroy"}));
}

TEST(FrameLoopTest, InactiveObjectsWaitForTheirCreationStep) {
  Fixture f;
  f.world.time().SetFixedDeltaTime(1000);
  auto& a = f.Add("A");
  // Switched off before any frame has run, so the creation step is still outstanding and waits
  // until the object is active again.
  a.GetSceneObject().SetActive(false);
  f.world.Frames(2);
  EXPECT_TRUE(f.journal.empty());
  a.GetSceneObject().SetActive(true);
  f.world.Frame();
  EXPECT_EQ(f.journal, (std::vector<std::string>{"A:create", "A:first", "A:frame", "A:after"}));
}

TEST(FrameLoopTest, TimeCountsScaledAndRealSeconds) {
  TestWorld world;
  world.time().SetTimeScale(0.5f);
  // Four frames of 0.25 s give 1.0 real second and, at half speed, 0.5 scaled seconds. These
  // fractions are exact in binary, so the sums carry no rounding error.
  world.Frames(4, 0.25f);
  EXPECT_DOUBLE_EQ(world.time().UnscaledTimeSinceStart(), 1.0);
  EXPECT_DOUBLE_EQ(world.time().TimeSinceStart(), 0.5);
  EXPECT_FLOAT_EQ(world.time().DeltaTime(), 0.125f);
  EXPECT_EQ(world.time().FrameCount(), 4u);
}

}  // namespace
}  // namespace tiedown
