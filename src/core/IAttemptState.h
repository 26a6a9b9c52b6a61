#pragma once

#include "platform/base/Lifeline.h"
#include "platform/base/Ref.h"

namespace tiedown {

class Scene;

/// Whether a level attempt is in progress, for a manager that paces itself by play time but
/// stands below the gameplay (the ad manager's interstitial timer). The scene's gameplay
/// manager is the one that provides it.
class IAttemptState {
 public:
  virtual ~IAttemptState() = default;
  /// An attempt is in progress.
  virtual bool Gameplay() const = 0;
};

/// The one for `Scene::Current()`, as a manager's `Instance()`: empty before its provider's
/// creation step, and missing (reading through it throws) once the provider is destroyed.
Ref<IAttemptState> CurrentAttemptState();
/// Makes `state`, alive while `life` is, the one for `scene`; a live one already there stays,
/// as the first of two managers does.
void ProvideAttemptState(Scene& scene, IAttemptState& state, const LifelinePtr& life);

}  // namespace tiedown
