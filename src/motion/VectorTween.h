#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "core/ManagedBehaviour.h"
#include "motion/TweenType.h"
#include "platform/math/Curve.h"
#include "platform/base/Lifeline.h"
#include "platform/base/Object.h"
#include "platform/scene/Transform.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Wait.h"

namespace tiedown {

/// A tween of a 3D transform property from a start value to a target, kept by value so that
/// the manager can step thousands of them in one loop over contiguous memory, with no
/// indirect call and no allocation per frame. Every other kind of tween is a closure.
///
/// A tween is two records at the same index of two arrays: `Hot` holds what a moving tween
/// reads every frame, one cache line; `Rest` what only a delay, a curve or the end reads.
///
/// The timing matches the closure tweens exactly: the linear path runs its first pass
/// always and then while its progress is below 1 (so a time of 0 ends it one step later);
/// the curve path runs while elapsed seconds are below the time (so a time of 0 ends it
/// before any write).
struct VectorTween {
  enum class Outcome {
    Running,
    // Wrote the target: the owner runs the callback.
    Finished,
    // The transform is gone: no write, no callback.
    Dropped,
  };

  struct Hot {
    // The pointer and its lifeline apart rather than as a Ref: the stepping loop prefetches
    // both for records ahead, and tests the lifeline before it touches the pointer.
    Transform* transform;
    LifelinePtr life;
    double elapsed = 0;
    // A rate, not a division per frame: this runs for every tween in every frame.
    double rate;
    Vec3 start, direction;
    TweenType type;
    bool unscaled;
    bool curved;
    bool started = false;
    // Linear, past its delay and its first step.
    bool steady = false;
  };

  struct Rest {
    double remainingDelay;
    double duration;
    Vec3 target;
    // Set by the manager when the tween joins a lane.
    std::uint64_t startFrame = 0;
    std::uint64_t sequence = 0;
    Curve curve;
    Action onEnd;
  };

  VectorTween(Transform& t, TweenType property, Vec3 from, Vec3 to, float time, const Curve* curve,
              bool unscaledTime, float delay, Action onEndCallback)
      : hot{&t,
            static_cast<const Object&>(t).GetLifeline(),
            0,
            time > 0 ? 1.0 / time : std::numeric_limits<double>::infinity(),
            from,
            to - from,
            property,
            unscaledTime,
            curve != nullptr,
            false},
        rest{delay > 0 ? delay : 0, time > 0 ? time : 0, to, 0, 0, curve ? *curve : Curve(),
             std::move(onEndCallback)} {}

  // `frameTime` is this step's scaled or unscaled frame time, as `hot.unscaled` asks.
  static Outcome Step(Hot& hot, Rest& rest, float frameTime) {
    if (!hot.life->alive) [[unlikely]]
      return Outcome::Dropped;
    if (hot.steady) [[likely]] {
      if (hot.elapsed + kTimeEpsilon < 1.0) {
        // Below 1 and never NaN here, so min and max clamp as std::clamp would, without branches.
        const float factor = static_cast<float>(std::min(std::max(hot.elapsed, 0.0), 1.0));
        Write(*hot.transform, hot.type, hot.start + hot.direction * factor);
        hot.elapsed += frameTime * hot.rate;
        return Outcome::Running;
      }
      Write(*hot.transform, hot.type, rest.target);
      return Outcome::Finished;
    }
    return StepUnsteady(hot, rest, frameTime);
  }

  // A delay, a curve or the first step of the linear path.
  [[gnu::noinline]] static Outcome StepUnsteady(Hot& hot, Rest& rest, float frameTime) {
    Transform& t = *hot.transform;
    // The tolerance keeps a delay that is a whole number of frames from waiting one too many.
    if (rest.remainingDelay > kTimeEpsilon) {
      rest.remainingDelay -= frameTime;
      return Outcome::Running;
    }
    if (hot.curved) {
      if (hot.elapsed + kTimeEpsilon < rest.duration) {
        Write(t, hot.type, hot.start + hot.direction * rest.curve.Evaluate(static_cast<float>(hot.elapsed * hot.rate)));
        hot.elapsed += frameTime;
        return Outcome::Running;
      }
    } else if (!hot.started || hot.elapsed + kTimeEpsilon < 1.0) {
      Write(t, hot.type, hot.start + hot.direction * static_cast<float>(std::clamp(hot.elapsed, 0.0, 1.0)));
      hot.started = true;
      // From here on only the linear test and write above are left.
      hot.steady = true;
      hot.elapsed += frameTime * hot.rate;
      return Outcome::Running;
    }
    Write(t, hot.type, rest.target);
    return Outcome::Finished;
  }

  // Same writes as TweenManager::TransformAssign, inlined into the stepping loop.
  static void Write(Transform& t, TweenType type, Vec3 value) {
    switch (type) {
      case TweenType::PositionGlobal: t.SetPosition(value); break;
      case TweenType::PositionLocal: t.SetLocalPosition(value); break;
      case TweenType::RotationEuler: t.SetEulerAngles(value); break;
      case TweenType::RotationEulerLocal: t.SetLocalEulerAngles(value); break;
      case TweenType::Scale: t.SetLocalScale(value); break;
      case TweenType::PositionAnchored:
      case TweenType::RotationQuaternion: break;
    }
  }

  Hot hot;
  Rest rest;
};

/// Vector tweens in start order, as two parallel arrays kept in step.
class VectorTweenLane {
 public:
  std::size_t Size() const { return hot_.size(); }
  bool Empty() const { return hot_.empty(); }
  VectorTween::Hot& HotAt(std::size_t i) { return hot_[i]; }
  VectorTween::Rest& RestAt(std::size_t i) { return rest_[i]; }

  void Push(VectorTween&& tween) {
    hot_.push_back(std::move(tween.hot));
    rest_.push_back(std::move(tween.rest));
  }
  // Moves the tween at `from` into the place of one that ended, at `to` (below `from`).
  void MoveDown(std::size_t from, std::size_t to) {
    hot_[to] = std::move(hot_[from]);
    rest_[to] = std::move(rest_[from]);
  }
  void Truncate(std::size_t size) {
    hot_.erase(hot_.begin() + static_cast<std::ptrdiff_t>(size), hot_.end());
    rest_.erase(rest_.begin() + static_cast<std::ptrdiff_t>(size), rest_.end());
  }
  void Clear() { Truncate(0); }
  // Appends every tween of `other` and leaves it empty (its capacity stays for reuse).
  void TakeAll(VectorTweenLane& other) {
    for (std::size_t i = 0; i < other.Size(); ++i) {
      hot_.push_back(std::move(other.hot_[i]));
      rest_.push_back(std::move(other.rest_[i]));
    }
    other.Clear();
  }

 private:
  std::vector<VectorTween::Hot> hot_;
  std::vector<VectorTween::Rest> rest_;
};

}  // namespace tiedown
