#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Result.h"

namespace tiedown {

class Log;

/// How the local test-mode ad SDK behaves, so that every path of the ad flow can be driven
/// without a network. Each setting has a name (below) and is read, later sources winning,
/// from the file "ad-sdk.json" in the data folder (`{"fillRate": 0.5, ...}`), from the
/// environment (`TIEDOWN_AD_` and the name in upper snake case: `TIEDOWN_AD_FILL_RATE=0.5`)
/// and from the runner's `--ad-setting name=value` options. Times are real seconds.
struct LocalAdSdkSettings {
  /// Whether privacy consent rules apply to this player.
  bool consentRulesApply = false;
  /// From `Initialise` to the initialised callback.
  float startDelay = 1.0f;
  /// Share of interstitial and rewarded loads that find an ad, 0..1.
  float fillRate = 1.0f;
  /// From a load request to its loaded or failed callback; also the banner's.
  float loadLatency = 0.5f;
  /// The next this many loads (or shows) of each kind fail, before fill rate is consulted.
  int interstitialLoadFailures = 0;
  int rewardedLoadFailures = 0;
  int interstitialDisplayFailures = 0;
  int rewardedDisplayFailures = 0;
  /// An interstitial's close button appears after this long.
  float interstitialCloseDelay = 5.0f;
  /// A rewarded ad pays out after this long on screen; it can be closed earlier, unpaid.
  float rewardedDuration = 15.0f;
  /// Full-screen ads close themselves as soon as they could be closed (after the payout for
  /// rewarded ones), for unattended runs.
  bool autoClose = false;
  /// Seeds the fill-rate draws, so a run is repeatable.
  std::uint64_t seed = 1;

  /// Sets one setting from text ("true"/"false"/"1"/"0" for switches); the error names the
  /// setting and the value. Numbers out of range (a negative time, a fill rate outside
  /// 0..1) are refused.
  Result<void> Set(std::string_view name, std::string_view value);
  /// Every setting's name, in declaration order.
  static std::vector<std::string> Names();
  /// "fillRate" -> "TIEDOWN_AD_FILL_RATE".
  static std::string EnvironmentName(std::string_view name);

  using EnvironmentLookup = std::function<const char*(const char*)>;
  /// The defaults, then the data folder's file, the environment and `overrides` in that
  /// order. A file that cannot be read or parsed (with the game's bounded JSON parser) is one
  /// warning naming it and the JSON path, and none of it applies; a bad value from any source
  /// is one warning naming where it came from, its value quoted short, and that value is left
  /// out; the rest still apply.
  static LocalAdSdkSettings Gather(const std::filesystem::path& dataDirectory, const EnvironmentLookup& environment,
                                   const std::vector<std::pair<std::string, std::string>>& overrides, Log& log);
};

}  // namespace tiedown
