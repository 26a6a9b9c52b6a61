#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/ManagedBehaviour.h"
#include "motion/TweenTimeline.h"
#include "motion/TweenType.h"
#include "platform/math/Curve.h"
#include "platform/base/Lifeline.h"
#include "platform/base/Object.h"
#include "platform/scene/Transform.h"
#include "platform/math/Vec3.h"

namespace tiedown {

/// A tween of a 3D transform property from a start value to a target, kept by value so that
/// the manager can step thousands of them in one loop over contiguous memory, with no
/// indirect call and no allocation per frame. Every other kind of tween is a closure; both
/// take their timing from `TweenTimeline`.
///
/// A tween is two records at the same index of two arrays: `Hot` holds what a moving tween
/// reads every frame, about one cache line; `Rest` what only a delay, a curve or the end reads.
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
    Vec3 start, direction;
    // The two fields after it fill its tail padding, which keeps the record in one line.
    [[no_unique_address]] TweenTimeline::Motion motion;
    bool unscaled;
    TweenType type;
  };
  static_assert(sizeof(Hot) <= 64, "a moving tween's record should stay within one cache line");

  struct Rest {
    TweenTimeline::Schedule schedule;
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
            from,
            to - from,
            TweenTimeline::MotionFor(time),
            unscaledTime,
            property},
        rest{TweenTimeline::ScheduleFor(time, curve != nullptr, delay), to, 0, 0, curve ? *curve : Curve(),
             std::move(onEndCallback)} {}

  // `frameTime` is this step's scaled or unscaled frame time, as `hot.unscaled` asks.
  static Outcome Step(Hot& hot, Rest& rest, float frameTime) {
    if (!hot.life->alive) [[unlikely]]
      return Outcome::Dropped;
    const TweenTimeline::Step step = TweenTimeline::Advance(hot.motion, rest.schedule, frameTime);
    switch (step.phase) {
      case TweenTimeline::Phase::Waiting: return Outcome::Running;
      case TweenTimeline::Phase::Linear:
        Write(*hot.transform, hot.type, hot.start + hot.direction * step.factor);
        return Outcome::Running;
      case TweenTimeline::Phase::Curve:
        Write(*hot.transform, hot.type, hot.start + hot.direction * rest.curve.Evaluate(step.factor));
        return Outcome::Running;
      case TweenTimeline::Phase::End: break;
    }
    Write(*hot.transform, hot.type, rest.target);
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
