/*
 * Keeps started routines in reusable slots and passes their indices between three waiting lists,
 * one for each kind of frame-loop pass. A pass takes its whole list, drops routines whose host has
 * gone, and calls the step of those that are due; the returned Wait decides which list the index
 * joins next, or frees the slot. A waiting routine sits in exactly one list, which is what makes
 * it sound to reuse its slot once it finishes.
 */
#include "platform/scene/RoutineScheduler.h"

#include <cassert>
#include <utility>

#include "platform/scene/SceneObject.h"
#include "platform/scene/StepGuard.h"
#include "platform/scene/Time.h"

namespace tiedown {

RoutineScheduler::RoutineScheduler(const Time& time, Log& log) : time_(time), log_(log) {}

RoutineHandle RoutineScheduler::Start(Behaviour& host, RoutineStep step, const char* label) {
  assert(step && "RoutineScheduler::Start needs a step function");
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.step = std::move(step);
  slot.host = &host;
  slot.hostLife = host.GetLifeline();
  slot.hostEpoch = host.GetSceneObject().DeactivationEpoch();
  slot.label = label;
  slot.live = true;
  ++running_;
  // Taken before the first step runs: if that step returns Done, Finish raises the slot's
  // generation, and the handle must hold the old number to read as finished.
  RoutineHandle handle{index, slot.generation};
  Resume(index);
  return handle;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  return handle.index < slots_.size() && slots_[handle.index].live &&
         slots_[handle.index].generation == handle.generation;
}

// The lifeline is tested first because the host pointer may dangle once it is dead. The epoch
// catches an object switched off and on between two passes: started at epoch 3, it is active again
// at 4, and the routine is dropped. The host's enabled flag is not consulted, so disabling only
// the behaviour leaves its routines running.
bool RoutineScheduler::HostStillValid(const Slot& slot) const {
  if (!slot.hostLife || !slot.hostLife->alive) return false;
  const SceneObject& object = slot.host->GetSceneObject();
  return object.DeactivationEpoch() == slot.hostEpoch && object.IsActiveInTree();
}

void RoutineScheduler::Resume(std::uint32_t index) {
  // Done is the starting value, so a step that yields no result ends its routine instead of being
  // queued again.
  Wait next = Wait::Done();
  // slots_ is a deque: starting routines from inside a step never moves this one.
  Slot& slot = slots_[index];
  GuardedStep(log_, *slot.host, slot.label, [&] { next = slot.step(); });
  Schedule(index, next);
}

void RoutineScheduler::Schedule(std::uint32_t index, Wait wait) {
  Slot& slot = slots_[index];
  slot.wait = wait;
  slot.elapsed = 0;
  // RunBucket uses this to hold a frame or delay wait over until a later frame.
  slot.queuedFrame = time_.FrameCount();
  switch (wait.kind) {
    case Wait::Kind::NextFrame:
    case Wait::Kind::ScaledSeconds:
    case Wait::Kind::RealSeconds: frameBucket_.push_back(index); break;
    case Wait::Kind::PhysicsStep: physicsBucket_.push_back(index); break;
    case Wait::Kind::EndOfFrame: endOfFrameBucket_.push_back(index); break;
    case Wait::Kind::Done: Finish(index); break;
  }
}

// The index must be in no waiting list by now, since the next Start may hand the slot to another
// routine.
void RoutineScheduler::Finish(std::uint32_t index) {
  Slot& slot = slots_[index];
  slot.live = false;
  // Releases whatever the closure captured; the step has already returned when this runs.
  slot.step = nullptr;
  slot.hostLife.reset();
  slot.host = nullptr;
  ++slot.generation;
  --running_;
  free_.push_back(index);
}

void RoutineScheduler::RunBucket(std::vector<std::uint32_t>& bucket, bool onlyEarlierFrames, float scaledDelta,
                                 float unscaledDelta) {
  // The due list moves to scratch_ for the walk: resuming may start routines and push into
  // `bucket`, never into what is being walked. One scratch list serves because passes never
  // nest; a nested one would clear the list being walked.
  if (inPass_) {
    assert(!"a routine pass was started from inside a routine pass: only the frame loop runs passes");
    log_.Error("RoutineScheduler: a routine pass inside a routine pass was refused");
    return;
  }
  struct InPass {
    bool& flag;
    explicit InPass(bool& f) : flag(f) { flag = true; }
    ~InPass() { flag = false; }
  } inPass(inPass_);
  scratch_.clear();
  std::swap(scratch_, bucket);
  const std::uint64_t frame = time_.FrameCount();
  for (std::uint32_t index : scratch_) {
    Slot& slot = slots_[index];
    if (!HostStillValid(slot)) {
      Finish(index);
      continue;
    }
    // A wait queued in step 4 of frame 7 meets step 5 of the same frame and is put back untouched,
    // so frame 7's delta does not count towards its delay.
    if (onlyEarlierFrames && slot.queuedFrame >= frame) {
      bucket.push_back(index);
      continue;
    }
    bool due = true;
    if (slot.wait.kind == Wait::Kind::ScaledSeconds) {
      // A delay of 0.5 with frames of 0.2 reaches 0.2, 0.4, then 0.6 and resumes on the third; the
      // extra 0.1 is not carried into the next wait.
      slot.elapsed += scaledDelta;
      due = slot.elapsed + kTimeEpsilon >= slot.wait.seconds;
    } else if (slot.wait.kind == Wait::Kind::RealSeconds) {
      slot.elapsed += unscaledDelta;
      due = slot.elapsed + kTimeEpsilon >= slot.wait.seconds;
    }
    if (due) {
      Resume(index);
    } else {
      bucket.push_back(index);
    }
  }
}

// No frame check here: a wait queued by a physics hook resumes after that same physics step, and
// one frame may hold several.
void RoutineScheduler::RunAfterPhysicsStep() { RunBucket(physicsBucket_, false, 0, 0); }

void RoutineScheduler::RunFrameWaits(float scaledDelta, float unscaledDelta) {
  RunBucket(frameBucket_, true, scaledDelta, unscaledDelta);
}

void RoutineScheduler::RunEndOfFrame() { RunBucket(endOfFrameBucket_, false, 0, 0); }

}  // namespace tiedown
