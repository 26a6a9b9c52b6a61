#pragma once

#include <string>

#include "platform/ads/AdSdkCallbacks.h"
#include "platform/math/Color.h"

namespace tiedown {

/// An ad mediation SDK as the game's ad manager uses it: start-up with a key, the player's
/// consent, one banner, interstitial and rewarded ads per unit identifier, and the SDK's own
/// debugger screen. Every outcome arrives later through `Callbacks()`, on the main thread;
/// no operation raises a callback before it returns. Operations on an SDK that has not
/// started are accepted and answered as a real SDK would (not ready, nothing shown).
class IAdSdk {
 public:
  virtual ~IAdSdk() = default;

  /// The key is a secret: implementations never write it to a log, a file or the screen.
  virtual void SetSdkKey(const std::string& key) = 0;
  /// Starts the SDK (no ad unit list); `initialised` follows when it is up.
  virtual void Initialise() = 0;
  virtual bool IsInitialised() const = 0;

  /// The stored consent record: true once the player has agreed.
  virtual bool HasUserConsent() const = 0;
  /// Records the player's answer; kept across launches.
  virtual void SetHasUserConsent(bool consent) = 0;

  /// A banner at the bottom centre of the screen; `bannerLoaded` follows each fill.
  virtual void CreateBanner(const std::string& unit) = 0;
  virtual void SetBannerBackgroundColor(const std::string& unit, Color color) = 0;
  virtual void ShowBanner(const std::string& unit) = 0;
  virtual void DestroyBanner(const std::string& unit) = 0;

  virtual void LoadInterstitial(const std::string& unit) = 0;
  virtual bool IsInterstitialReady(const std::string& unit) const = 0;
  virtual void ShowInterstitial(const std::string& unit) = 0;

  virtual void LoadRewardedAd(const std::string& unit) = 0;
  virtual bool IsRewardedAdReady(const std::string& unit) const = 0;
  virtual void ShowRewardedAd(const std::string& unit) = 0;

  /// Opens the SDK's screen of ad units, their states and last errors.
  virtual void ShowMediationDebugger() = 0;

  AdSdkCallbacks& Callbacks() { return callbacks_; }

 protected:
  AdSdkCallbacks callbacks_;
};

}  // namespace tiedown
