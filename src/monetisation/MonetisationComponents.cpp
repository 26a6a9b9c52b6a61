/*
 * Ties type and field names to the C++ members behind them, so that scene data can set up these
 * components. It is a single call that fills the given registry and keeps no state of its own.
 * Enumerations and records are registered before the components whose fields use them:
 * `AnalyticsEvent`, then `AnalyticsEventNames`, then `AnalyticsManager`. Members not listed, such
 * as the ad manager's retry counts and timer, are run-time state that starts from the defaults in
 * the class.
 */
#include "monetisation/MonetisationComponents.h"

#include "monetisation/AdManager.h"
#include "monetisation/AnalyticsManager.h"
#include "monetisation/AppEventsBridge.h"
#include "monetisation/ButtonRewardedAdCheck.h"
#include "monetisation/SkipLevelOffer.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/UiButton.h"

namespace tiedown {

void RegisterMonetisationComponents(ComponentRegistry& registry) {
  registry.Enum<AnalyticsEvent>("AnalyticsEvent");
  registry.Record<AnalyticsEventNames>("AnalyticsEventNames")
      .Field("analyticsEvent", &AnalyticsEventNames::analyticsEvent)
      .Field("analyticsEventName", &AnalyticsEventNames::analyticsEventName);
  // `OnCreate` can only turn `productionVersion` on, so a true value set through this field stands
  // even when the version text does not start with "1".
  registry.Component<AnalyticsManager>("AnalyticsManager")
      .Field("analyticsEventNames", &AnalyticsManager::analyticsEventNames)
      .Field("productionCheck", &AnalyticsManager::productionCheck)
      .Field("productionVersion", &AnalyticsManager::productionVersion);
  // Has no fields: the bridge holds only the completion it makes on creation.
  registry.Component<AppEventsBridge>("AppEventsBridge");
  registry.Enum<InterstitialAdShowType>("InterstitialAdShowType");
  // The SDK key is deliberately not a field: the scene is in the repository, and reflected
  // fields are shown by developer tools. The deployment supplies it (AdServices).
  registry.Component<AdManager>("AdManager")
      .Field("bannerAdUnitId", &AdManager::bannerAdUnitId)
      .Field("interstitialAdUnitId", &AdManager::interstitialAdUnitId)
      .Field("rewardedAdUnitId", &AdManager::rewardedAdUnitId)
      .Field("bannerAdColor", &AdManager::bannerAdColor)
      .Field("interstitialCountFrequency", &AdManager::interstitialCountFrequency)
      .Field("initialInterstitialTimeFrequency", &AdManager::initialInterstitialTimeFrequency)
      .Field("regularInterstitialTimeFrequency", &AdManager::regularInterstitialTimeFrequency)
      .Field("ignoreInterstitialAfterRewarded", &AdManager::ignoreInterstitialAfterRewarded)
      .Field("privacyPolicyURL", &AdManager::privacyPolicyURL)
      .Field("interstitialAdShowType", &AdManager::interstitialAdShowType)
      .Field("gdprTest", &AdManager::gdprTest)
      .Field("ignoreInterstitial", &AdManager::ignoreInterstitial);
  // The button is found on creation and the availability is the ad manager's.
  registry.Component<ButtonRewardedAdCheck>("ButtonRewardedAdCheck")
      .Field("activeIfAvailable", &ButtonRewardedAdCheck::activeIfAvailable)
      .Field("activeIfUnavailable", &ButtonRewardedAdCheck::activeIfUnavailable);
  // `lossesBeforeOffer` is compared with the losses in a row, so 0 offers the skip after any
  // attempt; `placement` is the name its rewarded ad is reported under.
  registry.Component<SkipLevelOffer>("SkipLevelOffer")
      .Field("skipButton", &SkipLevelOffer::skipButton)
      .Field("lossesBeforeOffer", &SkipLevelOffer::lossesBeforeOffer)
      .Field("placement", &SkipLevelOffer::placement);
}

}  // namespace tiedown
