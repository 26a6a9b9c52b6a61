#pragma once

#include <cstdint>

namespace tiedown {

class Scene;

/// Advances a scene one frame at a time. One `Advance` is this sequence:
///  1. first-frame steps of behaviours that have not had one;
///  2. zero or more fixed physics steps of scaled time (none while the time scale is 0):
///     every physics hook, then the physics world with its trigger contacts, then the
///     routines waiting for a physics step;
///  3. pointer events;
///  4. every per-frame step;
///  5. routines waiting for the next frame, a frame count or a delay;
///  6. every after-frame step;
///  7. destructions requested during the frame;
///  8. rendering;
///  9. routines waiting for the end of the frame.
/// Each pass walks the behaviours that existed when it began: what is created mid-frame
/// joins in the next frame. A quit asked for during the frame takes effect after step 9.
/// `Advance` from inside a frame (a routine, a step, a reaction) is refused with an error.
class FrameLoop {
 public:
  explicit FrameLoop(Scene& scene) : scene_(scene) {}

  /// Physics time beyond this many fixed steps in one frame is dropped, so a long stall
  /// does not make the next frames spend all their time catching up.
  static constexpr int kMaxPhysicsStepsPerFrame = 8;

  void Advance(float realDeltaSeconds);
  /// Advances `frames` frames of `realDeltaSeconds` each.
  void AdvanceFrames(int frames, float realDeltaSeconds);
  /// Advances whole frames until at least `seconds` of real time have passed.
  void AdvanceSeconds(double seconds, float realDeltaSeconds);

  void AppPause(bool paused);

 private:
  template <class Fn>
  void ForEachDriven(const char* step, bool needFirstFrame, Fn&& call);
  void RunFrame(float realDeltaSeconds);
  void RunFirstFrames();
  void RunPhysics();

  Scene& scene_;
  bool advancing_ = false;
};

}  // namespace tiedown
