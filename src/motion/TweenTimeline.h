#pragma once

#include <algorithm>
#include <limits>

#include "platform/scene/Time.h"
#include "platform/scene/Wait.h"

namespace tiedown {

/// When a tween writes what, the same for every kind of tween: the owner calls `Advance`
/// once per step with that step's frame time and writes as the answer says.
///
///  - Delay: while the remaining delay is above 0, a step only counts its frame time off it
///    (the starting step's too) and writes nothing. The step that finds it at 0 or below
///    moves at once; a negative remainder is dropped.
///  - Linear path: progress starts at 0 and grows by frame time / time after each write. The
///    first pass always runs, then passes run while progress is below 1; the factor is the
///    progress clamped to 0..1. A time of 0 gives an infinite rate (NaN at a frame time of
///    0), and either ends the path after its first pass, the test being "still below 1".
///  - Curve path: elapsed seconds start at 0 and grow by the frame time after each write;
///    passes run while they are below the time, so a time of 0 ends the path before any
///    write. The factor is elapsed / time, at which the owner evaluates its curve, unclamped.
///  - Then one last step writes the target exactly, and the tween ends.
///
/// A negative time or delay counts as 0. The state is two records so that the vector lane
/// can keep `Motion`, which every step reads, on its hot line and `Schedule`, which only a
/// delay, a curve or the end reads, with the rest. Other tweens keep both in a timeline.
class TweenTimeline {
 public:
  enum class Phase {
    // Delaying: write nothing.
    Waiting,
    // Write the linear interpolation from start to target at the factor.
    Linear,
    // Write start + (target - start) x curve(factor).
    Curve,
    // Write the target; the tween ends.
    End,
  };
  struct Step {
    Phase phase;
    float factor;
  };

  struct Motion {
    double elapsed = 0;
    // A rate, not a division per step: the vector lane runs this for thousands of tweens.
    double rate;
    // Linear, past its delay and its first pass: only the test and the advance are left.
    bool steady = false;
  };
  struct Schedule {
    double remainingDelay;
    double duration;
    bool curved;
  };

  static Motion MotionFor(float time) {
    return {0, time > 0 ? 1.0 / time : std::numeric_limits<double>::infinity(), false};
  }
  static Schedule ScheduleFor(float time, bool curved, float delay) {
    return {delay > 0 ? delay : 0, time > 0 ? time : 0, curved};
  }

  /// The scaled or the unscaled frame time, as the tween asks; read afresh at every step, so
  /// a pause or a time-scale change applies from the next frame on.
  static float FrameTime(const Time& time, bool unscaled) {
    return unscaled ? time.UnscaledDeltaTime() : time.DeltaTime();
  }

  /// One step. Inlined for the steady linear case, which is nearly every step of a busy
  /// screen; everything else goes through one out-of-line call.
  static Step Advance(Motion& motion, Schedule& schedule, float frameTime) {
    if (motion.steady) [[likely]] {
      if (motion.elapsed + kTimeEpsilon < 1.0) {
        // Below 1 and never NaN here, so min and max clamp as std::clamp would, without branches.
        const float factor = static_cast<float>(std::min(std::max(motion.elapsed, 0.0), 1.0));
        motion.elapsed += frameTime * motion.rate;
        return {Phase::Linear, factor};
      }
      return {Phase::End, 1};
    }
    return AdvanceUnsteady(motion, schedule, frameTime);
  }

  TweenTimeline(float time, bool curved, float delay)
      : motion_(MotionFor(time)), schedule_(ScheduleFor(time, curved, delay)) {}
  Step Advance(float frameTime) { return Advance(motion_, schedule_, frameTime); }

 private:
  // A delay, a curve or the first pass of the linear path.
  [[gnu::noinline]] static Step AdvanceUnsteady(Motion& motion, Schedule& schedule, float frameTime) {
    // The tolerance keeps a delay that is a whole number of frames from waiting one too many.
    if (schedule.remainingDelay > kTimeEpsilon) {
      schedule.remainingDelay -= frameTime;
      return {Phase::Waiting, 0};
    }
    if (schedule.curved) {
      if (motion.elapsed + kTimeEpsilon < schedule.duration) {
        const float factor = static_cast<float>(motion.elapsed * motion.rate);
        motion.elapsed += frameTime;
        return {Phase::Curve, factor};
      }
      return {Phase::End, 1};
    }
    // The linear path's first pass, at progress 0, runs whatever the time.
    motion.steady = true;
    motion.elapsed += frameTime * motion.rate;
    return {Phase::Linear, 0};
  }

  Motion motion_;
  Schedule schedule_;
};

}  // namespace tiedown
