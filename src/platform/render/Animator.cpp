/*
 * Poses the object from the pose captured at creation plus the clip's offsets at the accumulated
 * time, never from the previous frame's pose, so errors don't build up.
 */
#include "platform/render/Animator.h"

#include <cmath>

#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace tiedown {

void Animator::HandleCreate() {
  basePosition_ = GetTransform().LocalPosition();
  baseRotation_ = GetTransform().LocalRotation();
  Apply();
}

void Animator::HandleFrame() {
  time_ += GetScene().GetTime().DeltaTime();
  // A zero length would make `fmod` return NaN; 2.5 s into a 2 s loop becomes 0.5.
  if (clip.loop && clip.length > 0) time_ = std::fmod(time_, clip.length);
  Apply();
}

void Animator::Rewind() {
  time_ = 0;
  Apply();
}

void Animator::Apply() {
  // Without looping, `time_` runs on past the end, so the sample time is capped here.
  const float t = clip.loop || time_ < clip.length ? time_ : clip.length;
  Transform& transform = GetTransform();
  transform.SetLocalPosition(basePosition_ +
                             Vec3{clip.positionX.Evaluate(t), clip.positionY.Evaluate(t), clip.positionZ.Evaluate(t)});
  const Vec3 turn{clip.rotationX.Evaluate(t), clip.rotationY.Evaluate(t), clip.rotationZ.Evaluate(t)};
  transform.SetLocalRotation(baseRotation_ * Quat::FromEuler(turn));
}

}  // namespace tiedown
