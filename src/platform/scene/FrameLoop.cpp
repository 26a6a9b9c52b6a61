/*
 * Drives a scene frame by frame: Advance checks that a frame may begin, starts the scene if needed
 * and marks it busy, then RunFrame updates the clock and runs the passes in their fixed order. The
 * passes over behaviours share the scene's list and test each entry when its turn comes, so a step
 * can switch off a later behaviour within the same pass. A quit asked for during a frame waits
 * until the busy mark is gone.
 */
#include "platform/scene/FrameLoop.h"

#include <cmath>

#include "platform/scene/Scene.h"
#include "platform/scene/StepGuard.h"

namespace tiedown {

template <class Fn>
void FrameLoop::ForEachDriven(const char* step, bool needFirstFrame, Fn&& call) {
  const auto& list = scene_.Behaviours();
  // Index walk over the length at the start: behaviours appended during the pass wait for
  // the next frame, and no destruction shrinks the list before step 7.
  const std::size_t count = list.size();
  Log& log = scene_.GetLog();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = list[i];
    if (b->detached_ || !b->IsActiveAndEnabled()) continue;
    // A behaviour created during step 1 is already in the list for step 2; this holds it back
    // until the next frame has given it its first-frame step.
    if (needFirstFrame && !b->firstFrameDone_) continue;
    GuardedStep(log, *b, step, [&] { call(*b); });
  }
}

void FrameLoop::RunFirstFrames() {
  const auto& list = scene_.Behaviours();
  const std::size_t count = list.size();
  Log& log = scene_.GetLog();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = list[i];
    if (b->detached_ || b->firstFrameDone_ || !b->IsActiveAndEnabled()) continue;
    // Set before the hook runs, so the hook is called at most once however it ends.
    b->firstFrameDone_ = true;
    GuardedStep(log, *b, "first frame", [&] { b->HandleFirstFrame(); });
  }
}

void FrameLoop::RunPhysics() {
  Time& time = scene_.GetTime();
  // With no scaled time the pass is skipped altogether, so time left in the accumulator cannot
  // trigger a step while the game is paused.
  if (time.deltaTime_ <= 0) return;
  const double step = time.fixedDeltaTime_;
  time.physicsAccumulator_ += time.deltaTime_;
  const double cap = step * kMaxPhysicsStepsPerFrame;
  if (time.physicsAccumulator_ > cap) time.physicsAccumulator_ = cap;
  // With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over to the next frame.
  // The epsilon keeps a rounding error from delaying a step that is just due.
  while (time.physicsAccumulator_ + kTimeEpsilon >= step) {
    time.physicsAccumulator_ -= step;
    time.inPhysicsStep_ = true;
    ForEachDriven("physics step", true, [](Behaviour& b) { b.HandlePhysicsStep(); });
    scene_.GetServices().physics->Step(time.fixedDeltaTime_);
    scene_.Routines().RunAfterPhysicsStep();
    time.inPhysicsStep_ = false;
  }
}

void FrameLoop::Advance(float realDeltaSeconds) {
  if (scene_.Quitting()) return;
  if (advancing_ || scene_.Busy()) {
    // A frame inside a frame would re-enter passes and routine buckets that are mid-walk.
    scene_.GetLog().Error("FrameLoop::Advance refused: called from inside a frame or another scene pass; "
                          "advance from the outer loop instead");
    return;
  }
  if (!scene_.Started()) scene_.Start();
  // Start runs the waiting creation steps, and one of them may have asked to quit.
  if (scene_.Quitting()) return;
  // Lets Scene::Current() answer with this scene while its steps run.
  Scene::Entered entered(scene_);
  {
    struct Advancing {
      bool& flag;
      explicit Advancing(bool& f) : flag(f) { flag = true; }
      ~Advancing() { flag = false; }
    } advancing(advancing_);
    Scene::BusyScope busy(scene_);
    RunFrame(realDeltaSeconds);
  }
  // Must follow the block above: QuitIfRequested does nothing until busyDepth_ is back at zero.
  scene_.QuitIfRequested();
}

void FrameLoop::RunFrame(float realDeltaSeconds) {
  Time& time = scene_.GetTime();
  // A negative, infinite or NaN delta becomes 0, so the frame still runs and counts but the
  // running totals are not spoiled.
  const float real = std::isfinite(realDeltaSeconds) && realDeltaSeconds > 0 ? realDeltaSeconds : 0.0f;
  // Raised before the passes because the routine scheduler compares it with the frame in which a
  // wait was queued.
  ++time.frameCount_;
  time.unscaledDeltaTime_ = real;
  time.deltaTime_ = real * time.timeScale_;
  time.unscaledTime_ += real;
  time.time_ += time.deltaTime_;

  RunFirstFrames();                                                                   // 1
  RunPhysics();                                                                       // 2
  if (auto* pointer = scene_.GetServices().pointerEvents) pointer->DispatchPointerEvents(scene_);  // 3
  ForEachDriven("frame", true, [](Behaviour& b) { b.HandleFrame(); });                // 4
  scene_.Routines().RunFrameWaits(time.deltaTime_, time.unscaledDeltaTime_);          // 5
  ForEachDriven("after frame", true, [](Behaviour& b) { b.HandleAfterFrame(); });     // 6
  scene_.ProcessDestructions();                                                       // 7
  if (auto* renderer = scene_.GetServices().renderer) renderer->Render(scene_);       // 8
  scene_.Routines().RunEndOfFrame();                                                  // 9
  for (IFrameObserver* observer : scene_.GetServices().observers) observer->FrameEnded();
}

void FrameLoop::AdvanceFrames(int frames, float realDeltaSeconds) {
  for (int i = 0; i < frames && !scene_.Quitting(); ++i) Advance(realDeltaSeconds);
}

void FrameLoop::AdvanceSeconds(double seconds, float realDeltaSeconds) {
  double elapsed = 0;
  // Asking for 1 second in frames of 0.3 runs four frames. A delta of 0 or less could never reach
  // the target, so it runs none.
  while (elapsed + kTimeEpsilon < seconds && !scene_.Quitting() && realDeltaSeconds > 0) {
    Advance(realDeltaSeconds);
    elapsed += realDeltaSeconds;
  }
}

void FrameLoop::AppPause(bool paused) {
  if (advancing_) {
    scene_.GetLog().Error("FrameLoop::AppPause refused: called from inside a frame");
    return;
  }
  scene_.NotifyAppPause(paused);
  // Observers are told even when the scene is already quitting and NotifyAppPause returned early.
  for (IFrameObserver* observer : scene_.GetServices().observers) observer->AppPaused(paused);
}

}  // namespace tiedown
