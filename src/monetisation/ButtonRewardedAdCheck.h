#pragma once

#include <vector>

#include "core/ManagedBehaviour.h"
#include "platform/base/Ref.h"

namespace tiedown {

class SceneObject;
class UiButton;

/// Shows whether a rewarded ad can be offered: the button on the same object is interactable,
/// the objects of `activeIfAvailable` active and those of `activeIfUnavailable` inactive
/// exactly while the ad manager has a rewarded ad ready. It asks every frame (a cheap query)
/// and applies the state only when the answer changes, so the scene's own changes to those
/// objects in between are not fought. Without an ad manager nothing is available.
class ButtonRewardedAdCheck : public ManagedBehaviour {
 public:
  /// Found on creation; may be absent.
  Ref<UiButton> button;
  std::vector<Ref<SceneObject>> activeIfAvailable;
  std::vector<Ref<SceneObject>> activeIfUnavailable;

  /// The availability shown.
  bool Active() const { return active_; }

  void OnCreate() override;
  void HandleFrame() override;

 private:
  void ApplyState();

  bool active_ = false;
};

}  // namespace tiedown
