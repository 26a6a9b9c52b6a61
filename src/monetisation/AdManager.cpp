/*
 * Drives ads through SDK callbacks and bus messages. Creation registers for the SDK's start and
 * then starts it; once that start and any needed consent are both in, `LoadAds` adds the listeners
 * that keep an interstitial and a rewarded ad loaded. `Home`, `GameRestart` and `NextLevel` lead
 * to `TryShowInterstitial`, while `ShowRewarded` is called directly and leaves its two actions in
 * members for the listeners to run. Start and consent may come in either order: `active`,
 * `mediationSdkInitiated` and `adsLoaded_` let whichever comes last do the loading.
 */
#include "monetisation/AdManager.h"

#include <cmath>

#include "core/EventManager.h"
#include "core/IAttemptState.h"
#include "data/DataManager.h"
#include "monetisation/AnalyticsManager.h"
#include "platform/app/IUrlOpener.h"
#include "platform/ads/AdServices.h"
#include "platform/scene/Scene.h"
#include "ui/UIManager.h"

namespace tiedown {
namespace {

constexpr const char* kInterstitialPlacement = "ad_on_replay";

// 2, 4, 8, ... seconds for the first, second, third failure in a row; no upper bound.
float RetryDelay(int attempt) { return std::ldexp(1.0f, attempt); }

}  // namespace

// Dereferences a pointer that is null until `OnCreate` has run, so nothing may reach for the SDK
// before that.
IAdSdk& AdManager::Sdk() const { return *sdk_; }

// Read afresh at each use, so a change of the stored value holds from the next interstitial
// attempt; a banner already on screen stays until `DisableBannerAds`.
bool AdManager::AdsRemoved() const { return DataManager::Instance()->AdsRemoved() == 1; }

void AdManager::OnCreate() {
  SingletonBehaviour::OnCreate();
  active = false;
  interstitialTimeFrequency = initialInterstitialTimeFrequency;
  SubscribeToBus(*this);
  const AdServices& ads = GetScene().GetServices().Require<AdServices>();
  sdk_ = ads.sdk;
  if (mediationSdkKey.empty()) mediationSdkKey = ads.deploymentKey;
  // The SDK outlives the scene and this listener is never removed: it holds a handle, not
  // the manager, and does nothing once the manager is gone.
  Ref<AdManager> self = RefTo<AdManager>(*this);
  // Added before `Initialise`, so a start that completes at once is still heard.
  Sdk().Callbacks().initialised.Add(this, [self](const AdSdkConfiguration& configuration) {
    if (self) self->OnSdkInitialised(configuration.consentRulesApply);
  });
  Sdk().SetSdkKey(mediationSdkKey);
  Sdk().Initialise();
}

void AdManager::OnDestruction() {
  SingletonBehaviour::OnDestruction();
  UnsubscribeFromBus(*this);
  // The ad listeners capture a bare `this`, so they must go before the manager does. `LoadAds`
  // runs only after `active` is set, so an inactive manager has none to remove.
  if (active) UnsubscribeAdCallbacks();
}

// Has to cover every callback list the three `Initialize...` methods add to; a listener missed
// here would later run on a destroyed manager.
void AdManager::UnsubscribeAdCallbacks() {
  AdSdkCallbacks& c = Sdk().Callbacks();
  c.interstitialLoaded.Remove(this);
  c.interstitialLoadFailed.Remove(this);
  c.interstitialDisplayFailed.Remove(this);
  c.interstitialHidden.Remove(this);
  c.rewardedLoaded.Remove(this);
  c.rewardedLoadFailed.Remove(this);
  c.rewardedDisplayFailed.Remove(this);
  c.rewardedHidden.Remove(this);
  c.rewardedReceivedReward.Remove(this);
  c.bannerLoaded.Remove(this);
}

void AdManager::OnSdkInitialised(bool consentRulesApply) {
  mediationSdkInitiated = true;
  if ((consentRulesApply || gdprTest) && !Sdk().HasUserConsent()) {
    // Leaves `active` false: the `PrivacyPolicyAgreed` reaction does the activating and loading
    // instead.
    UIManager::Instance()->ToggleWindow(WindowType::PrivacyPolicy, true);
    return;
  }
  active = true;
  // Also when consent was recorded before start-up: the manager became active then, but
  // nothing could load until now.
  if (!adsLoaded_) LoadAds();
}

void AdManager::Activate() {
  if (active) return;
  active = true;
  // Before the SDK has started only `active` changes, and `OnSdkInitialised` loads later.
  if (mediationSdkInitiated && !adsLoaded_) LoadAds();
}

void AdManager::LoadAds() {
  // `LoadAds` does not test this flag itself, so each caller must, or the listeners would be added
  // again.
  adsLoaded_ = true;
  InitializeBannerAds();
  InitializeInterstitialAds();
  InitializeRewardedAds();
}

void AdManager::InitializeBannerAds() {
  if (AdsRemoved()) return;
  IAdSdk& sdk = Sdk();
  sdk.CreateBanner(bannerAdUnitId);
  sdk.SetBannerBackgroundColor(bannerAdUnitId, bannerAdColor);
  sdk.ShowBanner(bannerAdUnitId);
  sdk.Callbacks().bannerLoaded.Add(
      this, [this](const std::string&) { SendAnalyticsData(AnalyticsEvent::VideoAdsWatch, "banner", "watched", "bottom_banner"); });
}

void AdManager::InitializeInterstitialAds() {
  if (AdsRemoved()) return;
  AdSdkCallbacks& c = Sdk().Callbacks();
  c.interstitialLoaded.Add(this, [this](const std::string&) { interstitialLoadRetryAttempt = 0; });
  c.interstitialLoadFailed.Add(this, [this](const std::string&, int) {
    // Raised before the delay is worked out: the first failure gives 1 and waits 2 seconds, the
    // third gives 3 and waits 8.
    ++interstitialLoadRetryAttempt;
    ExecuteWithDelay([this] { LoadInterstitial(); }, RetryDelay(interstitialLoadRetryAttempt));
  });
  // A failed display reloads at once and leaves the retry count alone; only failed loads back off.
  c.interstitialDisplayFailed.Add(this, [this](const std::string&, int) { LoadInterstitial(); });
  c.interstitialHidden.Add(this, [this](const std::string&) {
    LoadInterstitial();
    SendAnalyticsData(AnalyticsEvent::VideoAdsWatch, "interstitial", "watched", kInterstitialPlacement);
  });
  LoadInterstitial();
}

void AdManager::InitializeRewardedAds() {
  AdSdkCallbacks& c = Sdk().Callbacks();
  c.rewardedLoaded.Add(this, [this](const std::string&) { rewardedLoadRetryAttempt = 0; });
  c.rewardedLoadFailed.Add(this, [this](const std::string&, int) {
    ++rewardedLoadRetryAttempt;
    ExecuteWithDelay([this] { LoadRewardedAd(); }, RetryDelay(rewardedLoadRetryAttempt));
  });
  c.rewardedDisplayFailed.Add(this, [this](const std::string&, int) {
    // Copied out first: the action may start another rewarded ad, which sets new ones.
    RewardAction fail = rewardedActionFail;
    ResetRewardedActions();
    if (fail) fail();
    LoadRewardedAd();
  });
  c.rewardedHidden.Add(this, [this](const std::string&) {
    // A payout clears both actions, so a failure action still present means the ad closed unpaid.
    // An ad started without one closes with no "canceled" report.
    if (rewardedActionFail) {
      RewardAction fail = rewardedActionFail;
      ResetRewardedActions();
      fail();
      SendAnalyticsData(AnalyticsEvent::VideoAdsWatch, "rewarded", "canceled", currentRewardedPlacementName);
    }
    LoadRewardedAd();
  });
  c.rewardedReceivedReward.Add(this, [this](const std::string&, const AdReward&) {
    if (rewardedActionSuccess) {
      RewardAction success = rewardedActionSuccess;
      // Cleared before the call, so the close after a payout finds no failure action, and an ad
      // started by `success` keeps its own actions.
      ResetRewardedActions();
      success();
    }
    // Holds even when no success action was set; `TryShowInterstitial` turns calls away until the
    // delay ends.
    interstitialBlockedAfterRewarded = true;
    ExecuteWithDelay([this] { interstitialBlockedAfterRewarded = false; }, ignoreInterstitialAfterRewarded);
    SendAnalyticsData(AnalyticsEvent::VideoAdsWatch, "rewarded", "watched", currentRewardedPlacementName);
  });
  LoadRewardedAd();
}

void AdManager::LoadInterstitial() { Sdk().LoadInterstitial(interstitialAdUnitId); }
void AdManager::LoadRewardedAd() { Sdk().LoadRewardedAd(rewardedAdUnitId); }

void AdManager::HandleFrame() {
  // Runs whether or not ads are active or blocked, so gameplay during a block still counts towards
  // the next interstitial.
  if (CurrentAttemptState()->Gameplay()) interstitialTimer += GetScene().GetTime().DeltaTime();
}

void AdManager::TryShowInterstitial() {
  if (!alreadyLaunched) {
    alreadyLaunched = true;
    return;
  }
  // Calls turned away here do not raise `interstitialCount`.
  if (!active || interstitialBlockedAfterRewarded || ignoreInterstitial || AdsRemoved()) return;
  ++interstitialCount;
  if (interstitialAdShowType == InterstitialAdShowType::Timer) {
    // Strictly greater: with the default of 30, a timer at exactly 30 still waits.
    if (!(interstitialTimer > interstitialTimeFrequency)) return;
  } else if (interstitialAdShowType == InterstitialAdShowType::GameplayLaunchCount) {
    // With the default of 3, the launch call is not counted, the next two give 1 and 2 and stop
    // here, and the fourth gives 3 and goes on.
    if (interstitialCount < interstitialCountFrequency) return;
  }
  // Count and timer are kept when no ad is ready, so the next qualifying message tries again
  // without a new wait.
  if (!Sdk().IsInterstitialReady(interstitialAdUnitId)) {
    SendAnalyticsData(AnalyticsEvent::VideoAdsAvailable, "interstitial", "not_available", kInterstitialPlacement);
    return;
  }
  SendAnalyticsData(AnalyticsEvent::VideoAdsAvailable, "interstitial", "success", kInterstitialPlacement);
  ShowInterstitial();
  interstitialCount = 0;
  interstitialTimer = 0;
  // The initial frequency covers only the first interstitial: by default 30 seconds before it, 60
  // before each later one.
  interstitialTimeFrequency = regularInterstitialTimeFrequency;
}

void AdManager::ShowInterstitial() {
  if (!Sdk().IsInterstitialReady(interstitialAdUnitId)) return;
  Sdk().ShowInterstitial(interstitialAdUnitId);
  SendAnalyticsData(AnalyticsEvent::VideoAdsStarted, "interstitial", "start", kInterstitialPlacement);
}

void AdManager::ShowRewarded(const std::string& rewardedPlacementName, RewardAction actionSuccess,
                             RewardAction actionFail) {
  ReportRewardedAdStatus(rewardedPlacementName);
  if (!Sdk().IsRewardedAdReady(rewardedAdUnitId)) return;
  currentRewardedPlacementName = rewardedPlacementName;
  // Stored before the show call, so a callback finds the actions of this ad.
  rewardedActionSuccess = std::move(actionSuccess);
  rewardedActionFail = std::move(actionFail);
  Sdk().ShowRewardedAd(rewardedAdUnitId);
  SendAnalyticsData(AnalyticsEvent::VideoAdsStarted, "rewarded", "start", rewardedPlacementName);
}

bool AdManager::IsRewardedAdReady() const { return active && Sdk().IsRewardedAdReady(rewardedAdUnitId); }

void AdManager::ReportRewardedAdStatus(const std::string& rewardedPlacementName) {
  // Also "not_available" while the manager is inactive, whatever the SDK has loaded.
  SendAnalyticsData(AnalyticsEvent::VideoAdsAvailable, "rewarded", IsRewardedAdReady() ? "success" : "not_available",
                    rewardedPlacementName);
}

void AdManager::DisableBannerAds() { Sdk().DestroyBanner(bannerAdUnitId); }

void AdManager::ResetRewardedActions() {
  rewardedActionSuccess = nullptr;
  rewardedActionFail = nullptr;
}

void AdManager::OpenPrivacyPolicy() {
  if (IUrlOpener* opener = GetScene().GetServices().Find<IUrlOpener>()) {
    opener->Open(privacyPolicyURL);
    return;
  }
  GetScene().GetLog().Info("Open URL: " + privacyPolicyURL);
}

void AdManager::SendAnalyticsData(AnalyticsEvent analyticsEvent, const std::string& adType, const std::string& result,
                                  const std::string& placement) {
  EventParameters fields;
  fields.Set("ad_type", adType);
  fields.Set("result", result);
  // An empty placement leaves the field out instead of sending an empty text.
  if (!placement.empty()) fields.Set("placement", placement);
  AnalyticsManager::Instance()->SendEvent(analyticsEvent, fields);
}

void AdManager::Reaction(Message message, const MessageParameters&) {
  switch (message) {
    case Message::Home:
    case Message::GameRestart:
    case Message::NextLevel:
      TryShowInterstitial();
      break;
    case Message::OpenPrivacyPolicy:
      OpenPrivacyPolicy();
      break;
    case Message::PrivacyPolicyAgreed:
      // Consent reaches the SDK before `LoadAds`, so the first ad requests are made under it.
      Sdk().SetHasUserConsent(true);
      if (!active) active = true;
      if (mediationSdkInitiated && !adsLoaded_) LoadAds();
      UIManager::Instance()->ToggleWindow(WindowType::PrivacyPolicy, false);
      break;
    default:
      break;
  }
}

}  // namespace tiedown
