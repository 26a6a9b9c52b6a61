#include "motion/TweenManager.h"

#include <limits>
#include <memory>
#include <utility>

#include "platform/math/Curve.h"
#include "platform/scene/UIRect.h"
#include "platform/scene/Scene.h"
#include "platform/scene/StepGuard.h"
#include "platform/scene/Wait.h"

namespace tiedown {
namespace {

constexpr const char* kLabel = "Tween";

// A closure tween's timing: the shared timeline, fed the frame time the tween counts.
class TweenClock {
 public:
  TweenClock(const Time& time, bool unscaled, float timeSpan, bool curved, float delay)
      : time_(&time), unscaled_(unscaled), timeline_(timeSpan, curved, delay) {}

  TweenTimeline::Step Advance() { return timeline_.Advance(TweenTimeline::FrameTime(*time_, unscaled_)); }

 private:
  const Time* time_;
  bool unscaled_;
  TweenTimeline timeline_;
};

struct AnchoredProperty {
  using Value = Vec2;
  Ref<UIRect> t;
  bool Alive() const { return static_cast<bool>(t); }
  void Write(Vec2 v) const { t->SetAnchoredPosition(v); }
};

// From a start value to a target, linearly or along a curve: the closure form, for the
// properties that VectorTween does not cover. The start value has been written by the
// starting call already.
template <class Property>
class FromStartTween {
 public:
  using Value = typename Property::Value;

  FromStartTween(Property property, Value start, Value target, const Curve* curve, TweenClock clock, Action onEnd)
      : property_(std::move(property)),
        clock_(clock),
        start_(start),
        target_(target),
        direction_(target - start),
        curve_(curve ? std::make_shared<const Curve>(*curve) : nullptr),
        onEnd_(std::move(onEnd)) {}

  Wait operator()() {
    if (!property_.Alive()) return Wait::Done();
    const TweenTimeline::Step step = clock_.Advance();
    switch (step.phase) {
      case TweenTimeline::Phase::Waiting: return Wait::NextFrame();
      case TweenTimeline::Phase::Linear:
        property_.Write(Value::Lerp(start_, target_, step.factor));
        return Wait::NextFrame();
      case TweenTimeline::Phase::Curve:
        property_.Write(start_ + direction_ * curve_->Evaluate(step.factor));
        return Wait::NextFrame();
      case TweenTimeline::Phase::End: break;
    }
    property_.Write(target_);
    if (onEnd_) onEnd_();
    return Wait::Done();
  }

 private:
  // Hot fields first: every frame reads these.
  Property property_;
  TweenClock clock_;
  Value start_, target_, direction_;
  // Shared, not copied: a routine step must be copyable, and the curve never changes.
  std::shared_ptr<const Curve> curve_;
  Action onEnd_;
};

// Linear only: the timeline never answers `Curve` here.
class QuaternionTween {
 public:
  QuaternionTween(Transform& t, Quat start, Quat target, TweenClock clock, Action onEnd)
      : t_(RefTo(t)), start_(start), target_(target), clock_(clock), onEnd_(std::move(onEnd)) {}

  Wait operator()() {
    if (!t_) return Wait::Done();
    const TweenTimeline::Step step = clock_.Advance();
    switch (step.phase) {
      case TweenTimeline::Phase::Waiting: return Wait::NextFrame();
      case TweenTimeline::Phase::Linear:
      case TweenTimeline::Phase::Curve:
        t_->SetRotation(Quat::Nlerp(start_, target_, step.factor));
        return Wait::NextFrame();
      case TweenTimeline::Phase::End: break;
    }
    t_->SetRotation(target_);
    if (onEnd_) onEnd_();
    return Wait::Done();
  }

 private:
  Ref<Transform> t_;
  Quat start_, target_;
  TweenClock clock_;
  Action onEnd_;
};

// Linear only, like the quaternion tween.
class FollowTween {
 public:
  FollowTween(Transform& t, TweenType type, Transform& target, TweenClock clock, Action onEnd)
      : t_(RefTo(t)), target_(RefTo(target)), type_(type), clock_(clock), onEnd_(std::move(onEnd)) {}

  Wait operator()() {
    if (!t_ || !target_) return Wait::Done();
    const TweenTimeline::Step step = clock_.Advance();
    if (step.phase == TweenTimeline::Phase::Waiting) return Wait::NextFrame();
    Transform& t = *t_;
    if (step.phase != TweenTimeline::Phase::End) {
      // Read when the delay ends, not at the call: whatever moved it meanwhile counts.
      if (!begun_) start_ = TweenManager::TransformRead(t, type_);
      begun_ = true;
      Vec3 current = Vec3::Lerp(start_, TweenManager::TransformRead(*target_, type_), step.factor);
      TweenManager::TransformAssign(t, type_, current);
      return Wait::NextFrame();
    }
    // The follow form also follows the local Euler angles, which the copying assignment leaves
    // alone; it ends on the target's local rotation, copied as a rotation like the global one.
    if (type_ == TweenType::RotationEulerLocal) {
      t.SetLocalRotation(target_->LocalRotation());
    } else {
      TweenManager::TransformAssign(t, type_, *target_);
    }
    if (onEnd_) onEnd_();
    return Wait::Done();
  }

 private:
  Ref<Transform> t_, target_;
  TweenType type_;
  Vec3 start_{};
  bool begun_ = false;
  TweenClock clock_;
  Action onEnd_;
};

}  // namespace

RoutineHandle TweenManager::Launch(VectorTween tween) {
  DropIfDeactivated();
  Scene& scene = GetScene();
  const Time& time = scene.GetTime();
  // The starting call may come from a physics step: its frame time is the one to count.
  const VectorTween::Outcome outcome =
      VectorTween::Step(tween.hot, tween.rest, TweenTimeline::FrameTime(time, tween.hot.unscaled));
  if (outcome == VectorTween::Outcome::Finished) RunEndCallback(tween.rest.onEnd);
  // A routine started on an inactive host is dropped before its next step; so is this.
  if (outcome != VectorTween::Outcome::Running || !GetSceneObject().IsActiveInTree()) return pass_;
  tween.rest.startFrame = time.FrameCount();
  tween.rest.sequence = nextSequence_++;
  (inPass_ ? vectorsStartedInPass_ : vectors_).Push(std::move(tween));
  return EnsurePass();
}

RoutineHandle TweenManager::Launch(RoutineStep step) {
  DropIfDeactivated();
  Scene& scene = GetScene();
  Wait next = Wait::Done();
  GuardedStep(scene.GetLog(), *this, kLabel, [&] { next = step(); });
  if (next.kind == Wait::Kind::Done || !GetSceneObject().IsActiveInTree()) return pass_;
  (inPass_ ? closuresStartedInPass_ : closures_)
      .push_back({std::move(step), scene.GetTime().FrameCount(), nextSequence_++});
  return EnsurePass();
}

RoutineHandle TweenManager::EnsurePass() {
  Scene& scene = GetScene();
  if (!scene.Routines().IsRunning(pass_)) {
    // Its first step only waits: tweens started in this frame take their next step in the next.
    bool waited = false;
    pass_ = scene.Routines().Start(
        *this,
        [this, waited]() mutable {
          if (!waited) {
            waited = true;
            return Wait::NextFrame();
          }
          return StepAll();
        },
        kLabel);
  }
  return pass_;
}

void TweenManager::RunEndCallback(Action& onEnd) {
  // Only a callback can throw here: the record tested its transform before writing.
  if (onEnd) GuardedStep(GetScene().GetLog(), *this, kLabel, [&] { onEnd(); });
}

Wait TweenManager::StepAll() {
  Scene& scene = GetScene();
  const Time& time = scene.GetTime();
  // Like the scheduler: what started in this frame waits for the next one.
  const std::uint64_t frame = time.FrameCount();
  // Nothing changes the frame times within a pass.
  const float scaled = time.DeltaTime();
  const float unscaled = time.UnscaledDeltaTime();
  Log& log = scene.GetLog();
  inPass_ = true;

  // The closure lane is short, and usually empty; its entries are stepped where they fall in
  // start order among the records. Only a callback or a closure can deactivate the manager's
  // object, so that is tested after those alone; `dropAll_` carries the answer.
  std::size_t closureAt = 0, closuresKept = 0;
  auto stepClosure = [&] {
    Closure& tween = closures_[closureAt];
    bool goesOn = true;
    if (tween.startFrame < frame) {
      Wait next = Wait::Done();
      GuardedStep(log, *this, kLabel, [&] { next = tween.step(); });
      goesOn = next.kind != Wait::Kind::Done;
    }
    if (goesOn && !DropIfDeactivated()) {
      if (closuresKept != closureAt) closures_[closuresKept] = std::move(tween);
      ++closuresKept;
    }
    ++closureAt;
  };
  auto nextClosureSequence = [&] {
    return closureAt < closures_.size() ? closures_[closureAt].sequence : std::numeric_limits<std::uint64_t>::max();
  };

  // The lane is in start order, so the records started earlier in this frame (before this
  // pass) are its tail: they are kept without a step.
  const std::size_t count = vectors_.Size();
  std::size_t due = count;
  while (due > 0 && vectors_.RestAt(due - 1).startFrame >= frame) --due;

  // Nothing in the loop adds to this lane or frees its storage: callbacks start tweens into
  // `vectorsStartedInPass_`, and a drop during the pass leaves the clearing to its end.
  VectorTween::Hot* const hots = count ? &vectors_.HotAt(0) : nullptr;
  VectorTween::Rest* const rests = count ? &vectors_.RestAt(0) : nullptr;
  std::uint64_t closureNext = nextClosureSequence();
  std::size_t vectorsKept = 0;
  std::size_t i = 0;
  // The lifelines and transforms lie all over the heap: fetch them some records ahead, so
  // that their cache misses overlap instead of stalling each step in turn.
  constexpr std::size_t kAhead = 16;
  for (; i < due; ++i) {
    if (i + kAhead < due) {
      __builtin_prefetch(hots[i + kAhead].life.get());
      __builtin_prefetch(hots[i + kAhead].transform, 1);
    }
    VectorTween::Hot& hot = hots[i];
    if (closureNext != std::numeric_limits<std::uint64_t>::max()) [[unlikely]] {
      const std::uint64_t sequence = rests[i].sequence;
      while (!dropAll_ && closureNext < sequence) {
        stepClosure();
        closureNext = nextClosureSequence();
      }
      if (dropAll_) break;
    }
    const VectorTween::Outcome outcome = VectorTween::Step(hot, rests[i], hot.unscaled ? unscaled : scaled);
    if (outcome != VectorTween::Outcome::Running) [[unlikely]] {
      if (outcome == VectorTween::Outcome::Finished) {
        RunEndCallback(rests[i].onEnd);
        if (DropIfDeactivated()) break;
      }
      continue;
    }
    if (vectorsKept != i) vectors_.MoveDown(i, vectorsKept);
    ++vectorsKept;
  }
  if (!dropAll_) {
    // The tail started in this frame, kept as it is.
    for (; i < count; ++i) {
      if (vectorsKept != i) vectors_.MoveDown(i, vectorsKept);
      ++vectorsKept;
    }
    while (!dropAll_ && closureAt < closures_.size()) stepClosure();
  }

  inPass_ = false;
  const bool dropped = dropAll_;
  dropAll_ = false;
  if (dropped) {
    vectors_.Clear();
    closures_.clear();
  } else {
    vectors_.Truncate(vectorsKept);
    closures_.erase(closures_.begin() + static_cast<std::ptrdiff_t>(closuresKept), closures_.end());
  }
  // Only what was started after a drop is left here, and that has a pass of its own. Its
  // sequence numbers are above all of the lanes', so appending keeps the start order.
  vectors_.TakeAll(vectorsStartedInPass_);
  for (Closure& started : closuresStartedInPass_) closures_.push_back(std::move(started));
  closuresStartedInPass_.clear();
  return dropped || RunningCount() == 0 ? Wait::Done() : Wait::NextFrame();
}

// Disabling the component alone leaves routines running; leaving the active hierarchy drops
// them, the pass with them. A disabled component gets no disable step when its object goes,
// so the object's deactivation count is what tells, compared wherever tweens are started or
// may have been cut.
void TweenManager::HandleDisable() { DropIfDeactivated(); }

bool TweenManager::DropIfDeactivated() {
  const std::uint32_t epoch = GetSceneObject().DeactivationEpoch();
  if (epoch == epoch_) return dropAll_;
  epoch_ = epoch;
  pass_ = {};
  vectorsStartedInPass_.Clear();
  closuresStartedInPass_.clear();
  // The pass in progress is walking the lanes: it clears them when it ends.
  if (inPass_) {
    dropAll_ = true;
  } else {
    vectors_.Clear();
    closures_.clear();
  }
  return dropAll_;
}

RoutineHandle TweenManager::Tween(Transform& t, TweenType tweenType, Vec3 start, Vec3 target, float time,
                                  const Curve* curve, bool unscaledDeltaTime, float delay,
                                  Action onEndCallback) {
  TransformAssign(t, tweenType, start);
  return Launch(
      VectorTween(t, tweenType, start, target, time, curve, unscaledDeltaTime, delay, std::move(onEndCallback)));
}

RoutineHandle TweenManager::Tween(Transform& t, TweenType tweenType, Transform& target, float time,
                                  bool unscaledDeltaTime, float delay, Action onEndCallback) {
  TweenClock clock(GetScene().GetTime(), unscaledDeltaTime, time, false, delay);
  return Launch(FollowTween(t, tweenType, target, clock, std::move(onEndCallback)));
}

RoutineHandle TweenManager::TweenPositionGlobal(Transform& t, Vec3 start, Vec3 target, float time,
                                                const Curve* curve, bool unscaledDeltaTime, float delay,
                                                Action onEndCallback) {
  return Tween(t, TweenType::PositionGlobal, start, target, time, curve, unscaledDeltaTime, delay,
               std::move(onEndCallback));
}

RoutineHandle TweenManager::TweenPositionLocal(Transform& t, Vec3 start, Vec3 target, float time,
                                               const Curve* curve, bool unscaledDeltaTime, float delay,
                                               Action onEndCallback) {
  return Tween(t, TweenType::PositionLocal, start, target, time, curve, unscaledDeltaTime, delay,
               std::move(onEndCallback));
}

RoutineHandle TweenManager::TweenRotationEuler(Transform& t, Vec3 start, Vec3 target, float time,
                                               const Curve* curve, bool unscaledDeltaTime, float delay,
                                               Action onEndCallback) {
  return Tween(t, TweenType::RotationEuler, start, target, time, curve, unscaledDeltaTime, delay,
               std::move(onEndCallback));
}

RoutineHandle TweenManager::TweenRotationEulerLocal(Transform& t, Vec3 start, Vec3 target, float time,
                                                    const Curve* curve, bool unscaledDeltaTime, float delay,
                                                    Action onEndCallback) {
  return Tween(t, TweenType::RotationEulerLocal, start, target, time, curve, unscaledDeltaTime, delay,
               std::move(onEndCallback));
}

RoutineHandle TweenManager::TweenScale(Transform& t, Vec3 start, Vec3 target, float time, const Curve* curve,
                                       bool unscaledDeltaTime, float delay, Action onEndCallback) {
  return Tween(t, TweenType::Scale, start, target, time, curve, unscaledDeltaTime, delay, std::move(onEndCallback));
}

RoutineHandle TweenManager::TweenAnchoredPosition(UIRect& t, Vec2 start, Vec2 target, float time,
                                                  const Curve* curve, bool unscaledDeltaTime, float delay,
                                                  Action onEndCallback) {
  t.SetAnchoredPosition(start);
  TweenClock clock(GetScene().GetTime(), unscaledDeltaTime, time, curve != nullptr, delay);
  return Launch(FromStartTween<AnchoredProperty>({RefTo(t)}, start, target, curve, clock, std::move(onEndCallback)));
}

RoutineHandle TweenManager::TweenRotationQuaternion(Transform& t, Quat start, Quat target, float time,
                                                    bool unscaledDeltaTime, float delay, Action onEndCallback) {
  t.SetRotation(start);
  TweenClock clock(GetScene().GetTime(), unscaledDeltaTime, time, false, delay);
  return Launch(QuaternionTween(t, start, target, clock, std::move(onEndCallback)));
}

void TweenManager::TransformAssign(Transform& t, TweenType tweenType, Vec3 value) {
  switch (tweenType) {
    case TweenType::PositionGlobal: t.SetPosition(value); break;
    case TweenType::PositionLocal: t.SetLocalPosition(value); break;
    case TweenType::RotationEuler: t.SetEulerAngles(value); break;
    case TweenType::RotationEulerLocal: t.SetLocalEulerAngles(value); break;
    case TweenType::Scale: t.SetLocalScale(value); break;
    case TweenType::PositionAnchored:
    case TweenType::RotationQuaternion: break;
  }
}

void TweenManager::TransformAssign(Transform& t, TweenType tweenType, const Transform& target) {
  switch (tweenType) {
    case TweenType::PositionGlobal: t.SetPosition(target.Position()); break;
    case TweenType::PositionLocal: t.SetLocalPosition(target.LocalPosition()); break;
    // Copied as a rotation: a round trip through Euler angles could land on another triple
    // for the same pose.
    case TweenType::RotationEuler: t.SetRotation(target.Rotation()); break;
    case TweenType::Scale: t.SetLocalScale(target.LocalScale()); break;
    case TweenType::RotationEulerLocal:
    case TweenType::PositionAnchored:
    case TweenType::RotationQuaternion: break;
  }
}

Vec3 TweenManager::TransformRead(const Transform& t, TweenType tweenType) {
  switch (tweenType) {
    case TweenType::PositionGlobal: return t.Position();
    case TweenType::PositionLocal: return t.LocalPosition();
    case TweenType::RotationEuler: return t.EulerAngles();
    case TweenType::RotationEulerLocal: return t.LocalEulerAngles();
    case TweenType::Scale: return t.LocalScale();
    case TweenType::PositionAnchored:
    case TweenType::RotationQuaternion: break;
  }
  return {};
}

}  // namespace tiedown
