#pragma once

#include <string>

#include "platform/ads/AdReward.h"
#include "platform/ads/AdSdkConfiguration.h"
#include "platform/base/ListenerList.h"

namespace tiedown {

/// Every notification the ad SDK gives its clients, each a listener list keyed by the
/// listener's address. The SDK raises them on the main thread, between frames, never inside a
/// call the client made to it. Unit identifiers say which ad unit the callback is about.
struct AdSdkCallbacks {
  ListenerList<const AdSdkConfiguration&> initialised;
  ListenerList<const std::string&> bannerLoaded;

  ListenerList<const std::string&> interstitialLoaded;
  ListenerList<const std::string&, int> interstitialLoadFailed;
  ListenerList<const std::string&, int> interstitialDisplayFailed;
  ListenerList<const std::string&> interstitialHidden;

  ListenerList<const std::string&> rewardedLoaded;
  ListenerList<const std::string&, int> rewardedLoadFailed;
  ListenerList<const std::string&, int> rewardedDisplayFailed;
  ListenerList<const std::string&> rewardedHidden;
  ListenerList<const std::string&, const AdReward&> rewardedReceivedReward;

  /// The listeners of every list but `initialised` (which a client keeps for its life).
  std::size_t AdListenerCount() const {
    return bannerLoaded.Count() + interstitialLoaded.Count() + interstitialLoadFailed.Count() +
           interstitialDisplayFailed.Count() + interstitialHidden.Count() + rewardedLoaded.Count() +
           rewardedLoadFailed.Count() + rewardedDisplayFailed.Count() + rewardedHidden.Count() +
           rewardedReceivedReward.Count();
  }
};

}  // namespace tiedown
