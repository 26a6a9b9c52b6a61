#include "core/ManagedBehaviour.h"

#include <memory>

#include "core/GameManager.h"
#include "platform/scene/Scene.h"

namespace tiedown {
namespace {

// The action, checked when its time comes: an empty one is a missing reference.
void Invoke(const Action& action) {
  if (!action) throw MissingReferenceError("deferred action is empty");
  action();
}

// One wait, then the action once.
RoutineHandle WaitThenRun(Behaviour& host, Wait wait, Action action, const char* label) {
  bool waited = false;
  return host.GetScene().Routines().Start(
      host,
      [action = std::move(action), wait, waited]() mutable {
        if (!waited) {
          waited = true;
          return wait;
        }
        Invoke(action);
        return Wait::Done();
      },
      label);
}

}  // namespace

void ManagedBehaviour::OnFirstFrame() {
  // The routine lives on this component even when the action was asked for elsewhere: a
  // component deactivated before the next frame never gets StartOnNextFrame.
  WaitThenRun(*this, Wait::NextFrame(), [this] { StartOnNextFrame(); }, "StartOnNextFrame");
}

Behaviour& ManagedBehaviour::ChooseHost() {
  if (GetSceneObject().IsActiveInTree()) return *this;
  // Throws MissingReferenceError when there is no game manager yet.
  GameManager& manager = GameManager::Instance().Get();
  return manager;
}

RoutineHandle ManagedBehaviour::ExecuteInOneFrame(Action action) { return ExecuteInXFrames(std::move(action), 1); }

RoutineHandle ManagedBehaviour::ExecuteAtPhysicsStep(Action action) {
  return WaitThenRun(ChooseHost(), Wait::PhysicsStep(), std::move(action), "ExecuteAtPhysicsStep");
}

RoutineHandle ManagedBehaviour::ExecuteInXFrames(Action action, int x) {
  int i = 0;
  bool first = true;
  return GetScene().Routines().Start(
      ChooseHost(),
      [action = std::move(action), x, i, first]() mutable {
        if (!first) ++i;
        first = false;
        if (i >= x) {
          Invoke(action);
          return Wait::Done();
        }
        return Wait::NextFrame();
      },
      "ExecuteInXFrames");
}

RoutineHandle ManagedBehaviour::ExecuteAtEndOfFrame(Action action) {
  return WaitThenRun(ChooseHost(), Wait::EndOfFrame(), std::move(action), "ExecuteAtEndOfFrame");
}

RoutineHandle ManagedBehaviour::ExecuteWithDelay(Action action, float delay) {
  return WaitThenRun(ChooseHost(), Wait::ScaledSeconds(delay), std::move(action), "ExecuteWithDelay");
}

RoutineHandle ManagedBehaviour::ExecuteWithDelayUnscaled(Action action, float delay) {
  return WaitThenRun(ChooseHost(), Wait::RealSeconds(delay), std::move(action), "ExecuteWithDelayUnscaled");
}

}  // namespace tiedown
