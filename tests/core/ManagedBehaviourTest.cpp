/*
 * Pins down when deferred actions run, who hosts them and what cancels them. A requester writes
 * its frame steps, its request and the action to a journal, and the action's place among those
 * entries tells the frame and the pass it ran in. The later tests count runs while objects are
 * deactivated or destroyed between the request and its due time: an active requester hosts its own
 * actions, an inactive one hands them to the game manager.
 */
#include "core/ManagedBehaviour.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "core/EventManager.h"

namespace tiedown {
namespace {

using test::TestWorld;

/// Where in the frame an action ran, relative to the frames's own passes.
enum class Phase { InsideCall, BeforeFrameSteps, AfterFrameSteps, AfterAfterFrameSteps };

// Entries of one frame are told apart by their position in the journal, which is the order they
// were written in.
struct Event {
  std::uint64_t frame;
  std::string what;
};

/// Writes its per-frame and after-frame steps to a journal and, in its request frame,
/// makes one deferred request whose action writes "action".
struct Requester : ManagedBehaviour {
  std::vector<Event> ownJournal;
  // Points at its own journal until a test supplies one, so Note can write without a null check.
  std::vector<Event>* journal = &ownJournal;
  std::uint64_t requestFrame = 2;
  // Does nothing by default, so tests that call the deferring methods themselves can pass the
  // request frame without an extra action.
  std::function<void(Requester&, Action)> request = [](Requester&, Action) {};

  void Note(const std::string& what) { journal->push_back({GetScene().GetTime().FrameCount(), what}); }
  Action Act() {
    return [this] { Note("action"); };
  }
  void HandleFrame() override {
    Note("frame");
    if (GetScene().GetTime().FrameCount() == requestFrame) {
      request(*this, Act());
      // Marks the end of the call: an action that ran inside it sits between "frame" and this
      // entry.
      Note("returned");
    }
  }
  void HandleAfterFrame() override { Note("after"); }
};

struct Timing {
  const char* what;
  std::function<void(Requester&, Action)> request;
  float timeScale;
  float frameSeconds;
  // Counted from the request frame: 0 is the same frame, 1 the next.
  int framesLater;  // -1: never within the test's frames
  Phase phase;
};

// Finds the action and says in which frame (relative to the request) and phase it ran.
std::pair<int, Phase> Locate(const std::vector<Event>& journal, std::uint64_t requestFrame) {
  for (std::size_t i = 0; i < journal.size(); ++i) {
    if (journal[i].what != "action") continue;
    int later = static_cast<int>(journal[i].frame - requestFrame);
    // Matches "frame", "action", "returned" in a row in the request frame. This is tested first
    // because the scan below would report the same entry as AfterFrameSteps.
    if (i > 0 && journal[i - 1].what == "frame" && journal[i - 1].frame == requestFrame && later == 0 &&
        i + 1 < journal.size() && journal[i + 1].what == "returned")
      return {0, Phase::InsideCall};
    // Looks at what was written earlier in the action's own frame. With the request in frame 2 and
    // frame 3 reading "frame", "action", "after", the result is 1 and AfterFrameSteps; had "after"
    // come first, it would be AfterAfterFrameSteps.
    bool sawFrameStep = false, sawAfterStep = false;
    for (std::size_t j = 0; j < i; ++j) {
      if (journal[j].frame != journal[i].frame) continue;
      sawFrameStep |= journal[j].what == "frame";
      sawAfterStep |= journal[j].what == "after";
    }
    return {later, sawAfterStep ? Phase::AfterAfterFrameSteps
                   : sawFrameStep ? Phase::AfterFrameSteps
                                  : Phase::BeforeFrameSteps};
  }
  // No action was found. The phase is a filler here, and the caller compares it only when the
  // frame count is not negative.
  return {-1, Phase::InsideCall};
}

TEST(ManagedBehaviourTest, DeferredActionsRunExactlyWhenPromised) {
  // Time starts to count with the frame after the request. A delay of 0.25 at 0.1 s frames sees
  // 0.1, 0.2 and 0.3, so it ends in the third; a real delay of 1 at 0.25 s frames ends in the
  // fourth, although the time scale is 0.
  const Timing cases[] = {
      {"one frame", [](Requester& r, Action a) { r.ExecuteInOneFrame(a); }, 1, 0.1f, 1, Phase::AfterFrameSteps},
      {"0 frames runs inside the call", [](Requester& r, Action a) { r.ExecuteInXFrames(a, 0); }, 1, 0.1f, 0,
       Phase::InsideCall},
      {"-3 frames runs inside the call", [](Requester& r, Action a) { r.ExecuteInXFrames(a, -3); }, 1, 0.1f, 0,
       Phase::InsideCall},
      {"1 frame", [](Requester& r, Action a) { r.ExecuteInXFrames(a, 1); }, 1, 0.1f, 1, Phase::AfterFrameSteps},
      {"3 frames", [](Requester& r, Action a) { r.ExecuteInXFrames(a, 3); }, 1, 0.1f, 3, Phase::AfterFrameSteps},
      {"end of this frame", [](Requester& r, Action a) { r.ExecuteAtEndOfFrame(a); }, 1, 0.1f, 0,
       Phase::AfterAfterFrameSteps},
      {"delay 0 waits a frame", [](Requester& r, Action a) { r.ExecuteWithDelay(a, 0); }, 1, 0.1f, 1,
       Phase::AfterFrameSteps},
      {"negative delay waits a frame", [](Requester& r, Action a) { r.ExecuteWithDelay(a, -1); }, 1, 0.1f, 1,
       Phase::AfterFrameSteps},
      // 0.1 + 0.1 + 0.1 falls short of 0.3 in floating point; it still counts as reached.
      {"delay 0.3 at 0.1 s frames", [](Requester& r, Action a) { r.ExecuteWithDelay(a, 0.3f); }, 1, 0.1f, 3,
       Phase::AfterFrameSteps},
      {"delay 0.25 at 0.1 s frames", [](Requester& r, Action a) { r.ExecuteWithDelay(a, 0.25f); }, 1, 0.1f, 3,
       Phase::AfterFrameSteps},
      {"scaled delay at time scale 0", [](Requester& r, Action a) { r.ExecuteWithDelay(a, 1); }, 0, 0.25f, -1,
       Phase::InsideCall},
      {"real delay at time scale 0", [](Requester& r, Action a) { r.ExecuteWithDelayUnscaled(a, 1); }, 0, 0.25f, 4,
       Phase::AfterFrameSteps},
      {"real delay 0 waits a frame", [](Requester& r, Action a) { r.ExecuteWithDelayUnscaled(a, 0); }, 1, 0.1f, 1,
       Phase::AfterFrameSteps},
      {"physics step", [](Requester& r, Action a) { r.ExecuteAtPhysicsStep(a); }, 1, 0.02f, 1,
       Phase::BeforeFrameSteps},
      // 1/60 s frames: the next frame's time reaches one fixed step of 0.02 s.
      {"physics step at 60 fps", [](Requester& r, Action a) { r.ExecuteAtPhysicsStep(a); }, 1, 1 / 60.0f, 1,
       Phase::BeforeFrameSteps},
      {"physics step at time scale 0", [](Requester& r, Action a) { r.ExecuteAtPhysicsStep(a); }, 0, 0.1f, -1,
       Phase::InsideCall},
  };
  for (const Timing& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for each case, so frame numbers start over and no action is carried into the
    // next one.
    TestWorld world;
    world.WithCoreManagers();
    std::vector<Event> journal;
    Requester& r = world.Add<Requester>();
    r.journal = &journal;
    r.request = c.request;
    world.time().SetTimeScale(c.timeScale);
    // The request comes in frame 2, which leaves ten frames for the action. The longest wait
    // expected is four, so -1 means it did not run in those ten.
    world.Frames(12, c.frameSeconds);
    auto [later, phase] = Locate(journal, r.requestFrame);
    EXPECT_EQ(later, c.framesLater);
    if (later >= 0) {
      EXPECT_EQ(phase, c.phase);
    }
  }
}

TEST(ManagedBehaviourTest, ActionsRunOnce) {
  TestWorld world;
  world.WithCoreManagers();
  auto& r = world.Add<Requester>();
  int runs = 0;
  world.Start();
  r.ExecuteWithDelay([&] { ++runs; }, 0.1f);
  r.ExecuteAtEndOfFrame([&] { ++runs; });
  // Two seconds of frames, far beyond the 0.1 s delay, so an action that repeated would push the
  // count above 2.
  world.Frames(20, 0.1f);
  EXPECT_EQ(runs, 2);
}

TEST(ManagedBehaviourTest, InactiveRequesterIsHostedByTheGameManager) {
  TestWorld world;
  world.WithCoreManagers();
  auto& r = world.Add<Requester>();
  world.Start();
  r.GetSceneObject().SetActive(false);
  int runs = 0;
  // The host is chosen at this call: the requester is inactive, so the wait belongs to the game
  // manager.
  r.ExecuteInXFrames([&] { ++runs; }, 2);
  world.Frame();
  // Had the requester been the host, this switching would have dropped the action.
  r.GetSceneObject().SetActive(true);  // the requester's own state no longer matters
  r.GetSceneObject().SetActive(false);
  world.Frame();
  EXPECT_EQ(runs, 1);
}

TEST(ManagedBehaviourTest, HostedActionOutlivesItsDestroyedRequester) {
  TestWorld world;
  world.WithCoreManagers();
  auto& r = world.Add<Requester>();
  world.Start();
  r.GetSceneObject().SetActive(false);
  int runs = 0;
  // The action captures the local counter and not the requester, so it can still run once that
  // object is destroyed.
  r.ExecuteWithDelay([&] { ++runs; }, 0.2f);
  world.scene().Destroy(r.GetSceneObject());
  world.Frames(5, 0.1f);
  EXPECT_EQ(runs, 1);
}

TEST(ManagedBehaviourTest, DeactivatingTheHostDropsItsActionsForGood) {
  TestWorld world;
  world.WithCoreManagers();
  auto& r = world.Add<Requester>();
  world.Start();
  int runs = 0;
  r.ExecuteInXFrames([&] { ++runs; }, 2);
  r.ExecuteWithDelayUnscaled([&] { ++runs; }, 0.1f);
  world.Frame();
  // Off and on again between two frames is enough: waits are dropped at deactivation, not paused,
  // whether they count frames or real time.
  r.GetSceneObject().SetActive(false);
  r.GetSceneObject().SetActive(true);
  world.Frames(10, 0.1f);
  EXPECT_EQ(runs, 0);
}

TEST(ManagedBehaviourTest, DeactivatingAParentDropsTheChildsActions) {
  TestWorld world;
  world.WithCoreManagers();
  SceneObject& parent = world.scene().CreateObject("Parent");
  auto& child = world.Add<Requester>("Child", &parent.GetTransform());
  world.Start();
  int runs = 0;
  child.ExecuteInOneFrame([&] { ++runs; });
  // The child's own switch is never touched; becoming inactive through its parent is enough to
  // lose the action.
  parent.SetActive(false);
  parent.SetActive(true);
  world.Frames(3);
  EXPECT_EQ(runs, 0);
}

TEST(ManagedBehaviourTest, EmptyActionIsAMissingReferenceWhenItsTimeComes) {
  TestWorld world;
  world.WithCoreManagers();
  auto& r = world.Add<Requester>();
  world.Start();
  // The request accepts an empty action without an error. The failure appears in the next frame,
  // and it is logged there instead of leaving Frame() as an exception.
  r.ExecuteInOneFrame(nullptr);
  EXPECT_EQ(world.log().Count(LogLevel::Error), 0);
  world.Frame();
  // The text names ExecuteInXFrames because the one-frame request goes through it.
  EXPECT_TRUE(world.log().Contains(LogLevel::Error, "MissingReferenceError in Requester on 'Requester' during "
                                                    "ExecuteInXFrames: deferred action is empty"));
}

TEST(ManagedBehaviourTest, RequestWithoutGameManagerFromInactiveObjectFails) {
  TestWorld world;
  // Adds the bus without a game manager, so an inactive requester has no host to fall back on and
  // the call itself throws.
  world.Add<EventManager>();
  auto& r = world.Add<Requester>();
  world.Start();
  r.GetSceneObject().SetActive(false);
  EXPECT_THROW(r.ExecuteInOneFrame([] {}), MissingReferenceError);
}

/// Journals its first frame and its next-frame step among the frame steps of others.
struct NextFrameProbe : ManagedBehaviour {
  std::vector<Event>* journal = nullptr;
  void OnFirstFrame() override {
    // The base step is what requests StartOnNextFrame, so an override has to call it to get that
    // step.
    ManagedBehaviour::OnFirstFrame();
    journal->push_back({GetScene().GetTime().FrameCount(), "first"});
  }
  void StartOnNextFrame() override { journal->push_back({GetScene().GetTime().FrameCount(), "next"}); }
  void HandleFrame() override { journal->push_back({GetScene().GetTime().FrameCount(), "frame"}); }
};

// Overrides the first-frame step without the base call, yet still journals its frame steps.
struct SkipsBase : NextFrameProbe {
  void OnFirstFrame() override { journal->push_back({GetScene().GetTime().FrameCount(), "first"}); }
};

TEST(ManagedBehaviourTest, StartOnNextFrameRunsAfterTheNextFramesSteps) {
  TestWorld world;
  world.WithCoreManagers();
  std::vector<Event> journal;
  auto& a = world.Add<NextFrameProbe>("A");
  auto& b = world.Add<NextFrameProbe>("B");
  auto& skip = world.Add<SkipsBase>("Skip");
  // The probes write through this pointer unchecked, so it must be set before the first frame
  // runs.
  a.journal = b.journal = skip.journal = &journal;
  world.Frames(3);
  std::vector<std::string> frame2;
  for (const Event& e : journal)
    if (e.frame == 2) frame2.push_back(e.what);
  // Three frame steps come first, then the next-frame steps of A and B; Skip adds none.
  EXPECT_EQ(frame2, (std::vector<std::string>{"frame", "frame", "frame", "next", "next"}));
  int nexts = 0;
  // Counts over all three frames, so a step repeated in frame 3 would show up here too.
  for (const Event& e : journal) nexts += e.what == "next";
  EXPECT_EQ(nexts, 2) << "an override that skips the base gets no next-frame step";
}

TEST(ManagedBehaviourTest, NoNextFrameStepWhenDeactivatedBeforeIt) {
  TestWorld world;
  world.WithCoreManagers();
  std::vector<Event> journal;
  auto& a = world.Add<NextFrameProbe>();
  a.journal = &journal;
  world.Frame();
  // The first frame has already requested the next-frame step, and deactivation drops it.
  // Reactivating does not bring it back in the three frames that follow.
  a.GetSceneObject().SetActive(false);
  a.GetSceneObject().SetActive(true);
  world.Frames(3);
  for (const Event& e : journal) EXPECT_NE(e.what, "next");
}

}  // namespace
}  // namespace tiedown
