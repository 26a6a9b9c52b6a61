#pragma once

#include <functional>

#include "platform/scene/Behaviour.h"
#include "platform/scene/RoutineHandle.h"

namespace tiedown {

using Action = std::function<void()>;

/// The base of the game's components: five overridable lifecycle steps and six ways to run an
/// action later in the frame loop.
///
/// Overrides that keep the base behaviour call the base step first. `OnFirstFrame`'s base
/// arranges `StartOnNextFrame` for the next frame; an override that skips the base gets none.
///
/// Deferred actions are hosted by this component while its object is active in the hierarchy,
/// and otherwise by the game manager (whose object is always active). A host's pending actions
/// are dropped when its object is deactivated or destroyed. An action hosted by the game
/// manager still runs after its requester is gone; it must not touch the requester then.
class ManagedBehaviour : public Behaviour {
 public:
  virtual void OnCreate() {}
  virtual void OnDestruction() {}
  virtual void OnQuit() {}
  virtual void OnFirstFrame();
  virtual void StartOnNextFrame() {}

  /// Next frame, after its per-frame steps.
  RoutineHandle ExecuteInOneFrame(Action action);
  /// Right after the next physics step; never while the time scale is 0.
  RoutineHandle ExecuteAtPhysicsStep(Action action);
  /// x frames later, after that frame's per-frame steps; x <= 0 runs before returning.
  RoutineHandle ExecuteInXFrames(Action action, int x);
  /// At the end of this frame, after rendering.
  RoutineHandle ExecuteAtEndOfFrame(Action action);
  /// In the first later frame by which `delay` scaled seconds have passed (never this frame).
  RoutineHandle ExecuteWithDelay(Action action, float delay);
  /// The same in real seconds; runs while the time scale is 0. A delay <= 0 waits one frame.
  RoutineHandle ExecuteWithDelayUnscaled(Action action, float delay);

 protected:
  void HandleCreate() final { OnCreate(); }
  void HandleFirstFrame() final { OnFirstFrame(); }
  void HandleDestroy() final { OnDestruction(); }
  void HandleQuit() final { OnQuit(); }

 private:
  Behaviour& ChooseHost();
};

}  // namespace tiedown
