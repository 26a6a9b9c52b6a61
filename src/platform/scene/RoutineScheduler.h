#pragma once

#include <cstdint>
#include <functional>
#include <deque>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/RoutineHandle.h"
#include "platform/scene/Wait.h"

namespace tiedown {

class Log;
class Time;

/// A routine is a step function called until it returns `Wait::Done()`; each other return
/// value says what to wait for before the next call. Keep per-step state in the closure.
using RoutineStep = std::function<Wait()>;

/// Runs routines for the frame loop. Every routine belongs to a host behaviour: when the
/// host's object is deactivated or destroyed, its routines are dropped without running again
/// (checked when they come due), and reactivation does not bring them back.
///
/// Waits that start in a frame never resume in that same frame's pass: "next frame" means
/// the next frame, and a delay of 0 still waits one frame.
class RoutineScheduler {
 public:
  RoutineScheduler(const Time& time, Log& log);

  /// Runs the first step now, inside the call, then schedules by its result.
  RoutineHandle Start(Behaviour& host, RoutineStep step, const char* label = "routine");
  bool IsRunning(RoutineHandle handle) const;
  std::size_t RunningCount() const { return running_; }

  // Frame-loop passes.
  void RunAfterPhysicsStep();
  void RunFrameWaits(float scaledDelta, float unscaledDelta);
  void RunEndOfFrame();

 private:
  struct Slot {
    RoutineStep step;
    Behaviour* host = nullptr;
    LifelinePtr hostLife;
    std::uint32_t hostEpoch = 0;
    std::uint32_t generation = 0;
    Wait wait;
    double elapsed = 0;
    std::uint64_t queuedFrame = 0;
    const char* label = "";
    bool live = false;
  };

  bool HostStillValid(const Slot& slot) const;
  void Resume(std::uint32_t index);
  void Schedule(std::uint32_t index, Wait wait);
  void Finish(std::uint32_t index);
  void RunBucket(std::vector<std::uint32_t>& bucket, bool onlyEarlierFrames, float scaledDelta,
                 float unscaledDelta);

  const Time& time_;
  Log& log_;
  std::deque<Slot> slots_;
  std::vector<std::uint32_t> free_;
  // Each bucket is swapped with `scratch_` while it runs, so routines that re-queue land in
  // the fresh bucket for a later pass and no pass allocates once capacities have grown.
  std::vector<std::uint32_t> frameBucket_, physicsBucket_, endOfFrameBucket_, scratch_;
  std::size_t running_ = 0;
  bool inPass_ = false;
};

}  // namespace tiedown
