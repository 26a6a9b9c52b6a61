#pragma once

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/render/AnimatorClip.h"
#include "platform/scene/Behaviour.h"

namespace tiedown {

/// Plays `clip` on its object in scaled time: each frame the local pose is the pose the
/// object had when the animator was created, moved by the clip's offsets at the current time.
/// A disabled animator writes nothing, so physics or anything else may take the object over
/// (a passenger going limp). A clip that does not loop holds its last pose.
class Animator : public Behaviour {
 public:
  AnimatorClip clip;
  /// Seconds into the clip.
  float Time() const { return time_; }
  /// Back to the clip's start, and posed there now.
  void Rewind();

  void HandleCreate() override;
  void HandleFrame() override;

 private:
  void Apply();

  Vec3 basePosition_{};
  Quat baseRotation_{};
  float time_ = 0;
};

}  // namespace tiedown
