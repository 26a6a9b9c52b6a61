#pragma once

#include <string>

#include "platform/base/Lifeline.h"
#include "platform/base/Ref.h"

namespace tiedown {

class Scene;

/// Whether a level attempt is in progress, and how the last ones ended, for what stands below
/// the gameplay: the ad manager paces itself by play time, the game-over window says what
/// fell and offers a skip after repeated losses. The scene's gameplay manager provides it.
class IAttemptState {
 public:
  virtual ~IAttemptState() = default;
  /// An attempt is in progress.
  virtual bool Gameplay() const = 0;
  /// What fell and where in the last lost attempt ("The crate fell off the back."); empty
  /// when the last attempt was not lost to falling cargo.
  virtual std::string LossDescription() const { return {}; }
  /// Attempts of the stored level lost one after another; a win or another level starts over.
  virtual int LossesInARow() const { return 0; }
};

/// The one for `Scene::Current()`, as a manager's `Instance()`: empty before its provider's
/// creation step, and missing (reading through it throws) once the provider is destroyed.
Ref<IAttemptState> CurrentAttemptState();
/// Makes `state`, alive while `life` is, the one for `scene`; a live one already there stays,
/// as the first of two managers does.
void ProvideAttemptState(Scene& scene, IAttemptState& state, const LifelinePtr& life);

}  // namespace tiedown
