/*
 * Runs small scenes through the frame loop and checks which steps each behaviour gets, in what
 * order, and what happens when a step throws, quits or changes the scene. In most tests a
 * recording behaviour writes its steps to a journal, which is compared with the expected sequence.
 * Tests clear the journal to leave out earlier frames, and some set a fixed step of 1000 s to keep
 * physics steps out of it.
 */
#include "platform/scene/FrameLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestWorld.h"

namespace tiedown {
namespace {

using test::TestWorld;

/// Writes every engine step it gets into a journal as "Name:step".
struct StepRecorder : Behaviour {
  // The journal is borrowed, and the destroy step still writes to it, so it must outlive the
  // component.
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
  // Gives each recorder an object of its own, because journal entries carry the object's name.
  StepRecorder& Add(const std::string& name) {
    return world.scene().CreateObject(name).AddComponent<StepRecorder>(&journal);
  }
};

TEST(FrameLoopTest, OneFrameRunsTheStepsInOrder) {
  Fixture f;
  f.Add("A");
  f.Add("B");
  f.world.Frame(0.02f);
  // Every object finishes one step before any object begins the next, and within a step they run
  // in creation order. The 0.02 s frame is just long enough for one physics step.
  EXPECT_EQ(f.journal, (std::vector<std::string>{"A:create", "B:create", "A:first", "B:first", "A:physics",
                                                 "B:physics", "A:frame", "B:frame", "A:after", "B:after"}));
}

TEST(FrameLoopTest, PhysicsStepsFollowScaledTimeAndAreCappedAfterAStall) {
  Fixture f;
  f.Add("A");
  // Counts the steps since the previous call, as it empties the journal each time.
  auto physicsSteps = [&] {
    int n = 0;
    for (const auto& e : f.journal) n += e == "A:physics";
    f.journal.clear();
    return n;
  };
  f.world.Frame(0.05f);  // 2.5 steps: 2 now, the half carries over
  EXPECT_EQ(physicsSteps(), 2);
  // The 0.01 s left over from the last frame and this 0.01 s make up one whole step of 0.02 s.
  f.world.Frame(0.01f);
  EXPECT_EQ(physicsSteps(), 1);
  f.world.time().SetTimeScale(0);
  f.world.Frame(1.0f);
  EXPECT_EQ(physicsSteps(), 0);
  f.world.time().SetTimeScale(1);
  // Five seconds would be 250 steps of 0.02 s; the cap keeps one stalled frame from running them
  // all.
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
      // The spawner runs in the second frame too, and without the flag it would add another object
      // there.
      if (!done) f->Add("Late");
      done = true;
    }
  };
  f.world.Add<Spawner>().f = &f;
  f.world.Frame();
  (void)a;
  // Late is created within this frame but gets no after step in it, so A's is still the last
  // entry.
  EXPECT_EQ(f.journal.back(), "A:after");
  EXPECT_NE(std::find(f.journal.begin(), f.journal.end(), "Late:create"), f.journal.end());
  f.journal.clear();
  f.world.Frame();
  // The first-frame step of a new object comes before any other object's steps in that frame.
  EXPECT_EQ(f.journal.front(), "Late:first");
}

TEST(FrameLoopTest, MissingReferenceEndsOnlyTheCurrentStep) {
  struct Broken : Behaviour {
    Ref<SceneObject> target;
    int frames = 0;
    void HandleFrame() override {
      ++frames;
      target->SetActive(false);  // empty handle
    }
  };
  Fixture f;
  auto& broken = f.world.Add<Broken>("Truck");
  f.Add("After");
  f.world.Frames(2);
  // The behaviour that threw is called again in the next frame; an error does not switch it off.
  EXPECT_EQ(broken.frames, 2);
  EXPECT_EQ(std::count(f.journal.begin(), f.journal.end(), "After:frame"), 2) << "the loop goes on";
  // The message gives the error type, the component type, the object's name, the step and then the
  // error's own text.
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
  // Only requests the destruction: the handle stays valid, and parent and child both run the whole
  // next frame. Their destroy steps come after every after step, the parent's before the child's.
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
  // All quit steps run before the first destroy step, so a behaviour can still reach the others
  // while quitting. Bus, created first, is destroyed last and outlives those created after it.
  EXPECT_EQ(f.journal, (std::vector<std::string>{"Bus:quit", "Store:quit", "Other:quit", "Other:destroy",
                                                 "Store:destroy", "Bus:destroy"}));
}

TEST(FrameLoopTest, InactiveObjectsWaitForTheirCreationStep) {
  Fixture f;
  f.world.time().SetFixedDeltaTime(1000);
  auto& a = f.Add("A");
  a.GetSceneObject().SetActive(false);
  f.world.Frames(2);
  // The object was switched off before the first frame, so even its create step is held back. Once
  // active, it gets create, first and frame within a single frame.
  EXPECT_TRUE(f.journal.empty());
  a.GetSceneObject().SetActive(true);
  f.world.Frame();
  EXPECT_EQ(f.journal, (std::vector<std::string>{"A:create", "A:first", "A:frame", "A:after"}));
}

// A quit button or a debug tool asks from inside a step; the frame it is in must finish over
// live objects, and only then may the scene be torn down.
TEST(FrameLoopTest, AQuitAskedForDuringAFrameTakesEffectAtItsEnd) {
  struct Quitter : Behaviour {
    void HandleFrame() override { GetScene().Quit(); }
  };
  Fixture f;
  f.world.time().SetFixedDeltaTime(1000);
  f.world.Add<Quitter>("QuitButton");
  f.Add("After");
  f.world.Frame();
  // Quitter runs before After and writes no entries itself. After still gets its frame and after
  // steps, then quit and destroy, all within the same call.
  EXPECT_EQ(f.journal, (std::vector<std::string>{"After:create", "After:first", "After:frame", "After:after",
                                                 "After:quit", "After:destroy"}));
  EXPECT_TRUE(f.world.scene().Quitting());
  EXPECT_EQ(f.world.scene().ObjectCount(), 0u);
  // The scene has already been torn down, so this call must leave the frame count at 1.
  f.world.Frame();
  EXPECT_EQ(f.world.time().FrameCount(), 1u) << "a quit scene does not advance";
}

TEST(FrameLoopTest, AnyExceptionFromAStepEndsOnlyThatStepWithItsTypeLogged) {
  struct Throwing : Behaviour {
    std::function<void()> raise;
    void HandleFrame() override { raise(); }
  };
  const std::pair<std::function<void()>, std::string> cases[] = {
      // a container lookup out of range
      {[] { (void)std::vector<int>{}.at(3); }, "std::out_of_range in Throwing on 'Thrower' during frame: "},
      // a library error type of its own
      {[] { throw std::runtime_error("bad pose"); }, "std::runtime_error in Throwing on 'Thrower' during frame: bad pose"},
      // not an exception class at all
      {[] { throw 7; }, "unknown exception in Throwing on 'Thrower' during frame: not derived from std::exception"},
  };
  for (const auto& [raise, logged] : cases) {
    SCOPED_TRACE(logged);
    Fixture f;
    f.world.Add<Throwing>("Thrower").raise = raise;
    f.Add("After");
    f.world.Frames(2);
    EXPECT_EQ(std::count(f.journal.begin(), f.journal.end(), "After:frame"), 2);
    const auto errors = f.world.log().Texts(LogLevel::Error);
    // One error for each of the two frames: the throwing behaviour keeps being called, and a
    // repeated error is logged again.
    ASSERT_EQ(errors.size(), 2u);
    // Only the beginning is compared, because the text of std::out_of_range differs between
    // standard libraries.
    EXPECT_EQ(errors[0].substr(0, logged.size()), logged);
  }
}

TEST(FrameLoopTest, StructuralChangesThatWouldCorruptAPassAreRefused) {
  struct Nested : Behaviour {
    FrameLoop* loop = nullptr;
    // Calls the loop from inside its own frame. The call is refused with a logged error, and the
    // outer frame carries on to the objects that follow.
    void HandleFrame() override { loop->Advance(0.02f); }
  };
  struct Flipper : Behaviour {
    int enables = 0;
    void HandleEnable() override { ++enables; }
    // Asks for activation while the deactivation is still under way. The request is refused, so
    // the object ends up inactive and its only enable is the one from the first frame.
    void HandleDisable() override { GetSceneObject().SetActive(true); }
  };
  Fixture f;
  f.world.time().SetFixedDeltaTime(1000);
  f.world.Add<Nested>("Debug").loop = &f.world.loop();
  auto& flipper = f.world.Add<Flipper>("Flipper");
  f.Add("After");
  f.world.Frame();
  EXPECT_EQ(f.world.time().FrameCount(), 1u) << "the nested advance ran no frame";
  EXPECT_EQ(std::count(f.journal.begin(), f.journal.end(), "After:frame"), 1);

  flipper.GetSceneObject().SetActive(false);
  EXPECT_FALSE(flipper.GetSceneObject().IsActiveInTree());
  EXPECT_EQ(flipper.enables, 1) << "re-activation from its own disable step is refused";
  const auto errors = f.world.log().Texts(LogLevel::Error);
  // One error for each refusal, in the order they happened: the nested advance during the frame,
  // then the activation after it.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("Advance refused"), std::string::npos);
  EXPECT_NE(errors[1].find("SetActive on 'Flipper' refused"), std::string::npos);
}

TEST(FrameLoopTest, TimeCountsScaledAndRealSeconds) {
  TestWorld world;
  world.time().SetTimeScale(0.5f);
  // Four frames of 0.25 s make 1 real second and, at half speed, 0.5 scaled seconds. These values
  // are exact in binary, so the sums carry no rounding error.
  world.Frames(4, 0.25f);
  EXPECT_DOUBLE_EQ(world.time().UnscaledTimeSinceStart(), 1.0);
  EXPECT_DOUBLE_EQ(world.time().TimeSinceStart(), 0.5);
  EXPECT_FLOAT_EQ(world.time().DeltaTime(), 0.125f);
  EXPECT_EQ(world.time().FrameCount(), 4u);
}

}  // namespace
}  // namespace tiedown
