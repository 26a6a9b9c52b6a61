#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "core/ManagedBehaviour.h"
#include "motion/TweenType.h"
#include "platform/AnimationCurve.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/Vec3.h"
#include "platform/Wait.h"

namespace tiedown {

/// A tween of a 3D transform property from a start value to a target, kept by value so that
/// the manager can step thousands of them in one loop over contiguous memory, with no
/// indirect call and no allocation per frame. Every other kind of tween is a closure.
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

  VectorTween(Transform& t, TweenType property, Vec3 from, Vec3 to, float time, const AnimationCurve* curveOrNull,
              bool unscaledTime, float delay, Action onEndCallback)
      : transform(RefTo(t)),
        remainingDelay(delay > 0 ? delay : 0),
        duration(time > 0 ? time : 0),
        // A rate, not a division per frame: this runs for every tween in every frame.
        rate(time > 0 ? 1.0 / time : std::numeric_limits<double>::infinity()),
        start(from),
        direction(to - from),
        target(to),
        type(property),
        unscaled(unscaledTime),
        curved(curveOrNull != nullptr),
        curve(curveOrNull ? *curveOrNull : AnimationCurve()),
        onEnd(std::move(onEndCallback)) {}

  // `frameTime` is this step's scaled or unscaled frame time, as `unscaled` asks.
  Outcome Step(float frameTime) {
    Transform* t = transform.TryGet();
    if (!t) [[unlikely]]
      return Outcome::Dropped;
    // The tolerance keeps a delay that is a whole number of frames from waiting one too many.
    if (remainingDelay > kTimeEpsilon) [[unlikely]] {
      remainingDelay -= frameTime;
      return Outcome::Running;
    }
    if (curved) [[unlikely]] {
      if (elapsed + kTimeEpsilon < duration) {
        Write(*t, start + direction * curve.Evaluate(static_cast<float>(elapsed * rate)));
        elapsed += frameTime;
        return Outcome::Running;
      }
    } else if (!started || elapsed + kTimeEpsilon < 1.0) {
      Write(*t, start + direction * static_cast<float>(std::clamp(elapsed, 0.0, 1.0)));
      started = true;
      elapsed += frameTime * rate;
      return Outcome::Running;
    }
    Write(*t, target);
    return Outcome::Finished;
  }

  // Same writes as TweenManager::TransformAssign, inlined into the stepping loop.
  void Write(Transform& t, Vec3 value) const {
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

  // Read at every step, kept together at the front.
  Ref<Transform> transform;
  double remainingDelay;
  double elapsed = 0;
  double duration;
  double rate;
  Vec3 start, direction, target;
  TweenType type;
  bool unscaled;
  bool curved;
  bool started = false;
  // Set by the manager: a tween never steps in the frame it was started in, and the lanes
  // are stepped in the order the tweens were started.
  std::uint64_t startFrame = 0;
  std::uint64_t sequence = 0;

  // Read only along a curve or at the end.
  AnimationCurve curve;
  Action onEnd;
};

}  // namespace tiedown
