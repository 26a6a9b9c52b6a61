#pragma once

#include <functional>
#include <string>

#include "core/ISubscriber.h"
#include "core/SingletonBehaviour.h"
#include "monetisation/AnalyticsEvent.h"
#include "monetisation/InterstitialAdShowType.h"
#include "platform/math/Color.h"

namespace tiedown {

class IAdSdk;

/// Connects the game to the ad mediation SDK: starts it on creation, asks for the player's
/// consent through the `PrivacyPolicy` window where the SDK says consent rules apply (or
/// `gdprTest` is on), and once active shows a banner, keeps one interstitial and one rewarded
/// ad loaded (reloading after 2, 4, 8, ... scaled seconds on consecutive load failures), shows
/// interstitials on `Home`, `GameRestart` and `NextLevel` by the pacing rule, and runs
/// rewarded ads with success and failure actions. Every ad step is reported to analytics.
/// Players whose stored `AdsRemoved` is 1 get no banner and no interstitial.
///
/// No ad is requested before the SDK has started and consent is given or not needed: consent
/// recorded before start-up makes the manager active, and the start-up then loads the ads.
/// The SDK key is never taken from the scene (which lives in the repository): it comes from
/// the deployment through the services and is handed to the SDK only.
class AdManager final : public SingletonBehaviour<AdManager>, public ISubscriber {
 public:
  using RewardAction = std::function<void()>;

  std::string mediationSdkKey;
  std::string bannerAdUnitId = "YOUR_BANNER_AD_UNIT_ID";
  std::string interstitialAdUnitId = "YOUR_INTERSTITIAL_AD_UNIT_ID";
  std::string rewardedAdUnitId = "YOUR_REWARDED_AD_UNIT_ID";
  Color bannerAdColor{1, 1, 1, 1};
  int interstitialLoadRetryAttempt = 0;
  int rewardedLoadRetryAttempt = 0;
  int interstitialCountFrequency = 3;
  float initialInterstitialTimeFrequency = 30;
  float regularInterstitialTimeFrequency = 60;
  float interstitialTimeFrequency = 0;
  int interstitialCount = 0;
  /// Scaled seconds of gameplay since the last interstitial shown.
  float interstitialTimer = 0;
  float ignoreInterstitialAfterRewarded = 60;
  bool active = false;
  bool mediationSdkInitiated = false;
  bool alreadyLaunched = false;
  /// Nothing changes it.
  bool canShowRespawnWindow = true;
  bool interstitialBlockedAfterRewarded = false;
  std::string currentRewardedPlacementName;
  RewardAction rewardedActionSuccess;
  RewardAction rewardedActionFail;
  std::string privacyPolicyURL;
  InterstitialAdShowType interstitialAdShowType = InterstitialAdShowType::Timer;
  /// Treat every player as one to whom consent rules apply.
  bool gdprTest = false;
  bool ignoreInterstitial = false;

  /// The pacing rule; shows an interstitial when one is due and ready. The first call after
  /// creation only notes the launch.
  void TryShowInterstitial();
  /// Reports availability, then, when the SDK has a rewarded ad ready, shows it and runs
  /// `actionSuccess` when it pays out or `actionFail` when it closes unpaid or fails to show.
  void ShowRewarded(const std::string& rewardedPlacementName, RewardAction actionSuccess, RewardAction actionFail);
  bool IsRewardedAdReady() const;
  bool IsRespawnRewardedAdReady() const { return IsRewardedAdReady() && canShowRespawnWindow; }
  void ReportRewardedAdStatus(const std::string& rewardedPlacementName);
  void DisableBannerAds();
  void ResetRewardedActions();
  /// Makes the manager active; loads the ads when the SDK has started.
  void Activate();
  /// Opens `privacyPolicyURL` through the platform's URL opener; without one, logs it.
  void OpenPrivacyPolicy();

  void OnCreate() override;
  void OnDestruction() override;
  void HandleFrame() override;
  void Reaction(Message message, const MessageParameters& parameters) override;

 private:
  IAdSdk& Sdk() const;
  void OnSdkInitialised(bool consentRulesApply);
  void LoadAds();
  void InitializeBannerAds();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void LoadInterstitial();
  void LoadRewardedAd();
  void ShowInterstitial();
  void SendAnalyticsData(AnalyticsEvent analyticsEvent, const std::string& adType, const std::string& result,
                         const std::string& placement);
  void UnsubscribeAdCallbacks();
  bool AdsRemoved() const;

  IAdSdk* sdk_ = nullptr;
  bool adsLoaded_ = false;
};

}  // namespace tiedown
