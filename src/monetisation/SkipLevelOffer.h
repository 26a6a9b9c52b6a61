#pragma once

#include <string>

#include "core/ManagedBehaviour.h"
#include "platform/base/Ref.h"

namespace tiedown {

class UiButton;

/// Offers to skip a level the player keeps losing, for a rewarded ad. It sits on the game-over
/// window: each time the window opens, `skipButton` (authored inactive, beside a
/// `ButtonRewardedAdCheck` that makes it usable only while an ad is ready) is shown exactly when
/// the stored level has been lost `lossesBeforeOffer` times in a row. A click shows a rewarded
/// ad for `placement`; only an ad watched to the end moves the stored level on by one and goes
/// on as the victory window's Next does (`NextLevel`, then `Home`). Closed early, it changes
/// nothing. The skip is told by the ad's own reports under `placement`; the lost attempt has
/// had its "lose" report already, and no level report is added.
class SkipLevelOffer final : public ManagedBehaviour {
 public:
  Ref<UiButton> skipButton;
  int lossesBeforeOffer = 2;
  std::string placement = "skip_level";

  void OnCreate() override;
  void HandleEnable() override;

 private:
  void Offer();
  void Skip();
};

}  // namespace tiedown
