#pragma once

#include <string>
#include <vector>

#include "platform/ads/IAdSdk.h"

namespace tiedown {

/// The test double of the ad SDK: it does nothing by itself. Every call is recorded as one
/// line ("LoadInterstitial unit", the key only as "SetSdkKey"); readiness and consent are
/// whatever the test sets; the test raises callbacks itself through `Callbacks()`, which is
/// how it scripts an SDK's answers at exact moments. Showing an ad spends it (not ready).
class ScriptedAdSdk final : public IAdSdk {
 public:
  std::vector<std::string> calls;
  bool initialised = false;
  bool consent = false;
  bool interstitialReady = false;
  bool rewardedReady = false;

  void SetSdkKey(const std::string&) override { calls.push_back("SetSdkKey"); }
  void Initialise() override { calls.push_back("Initialise"); }
  bool IsInitialised() const override { return initialised; }
  bool HasUserConsent() const override { return consent; }
  void SetHasUserConsent(bool value) override {
    consent = value;
    calls.push_back(value ? "SetHasUserConsent true" : "SetHasUserConsent false");
  }
  void CreateBanner(const std::string& unit) override { calls.push_back("CreateBanner " + unit); }
  void SetBannerBackgroundColor(const std::string& unit, Color) override {
    calls.push_back("SetBannerBackgroundColor " + unit);
  }
  void ShowBanner(const std::string& unit) override { calls.push_back("ShowBanner " + unit); }
  void DestroyBanner(const std::string& unit) override { calls.push_back("DestroyBanner " + unit); }
  void LoadInterstitial(const std::string& unit) override { calls.push_back("LoadInterstitial " + unit); }
  bool IsInterstitialReady(const std::string&) const override { return interstitialReady; }
  void ShowInterstitial(const std::string& unit) override {
    interstitialReady = false;
    calls.push_back("ShowInterstitial " + unit);
  }
  void LoadRewardedAd(const std::string& unit) override { calls.push_back("LoadRewardedAd " + unit); }
  bool IsRewardedAdReady(const std::string&) const override { return rewardedReady; }
  void ShowRewardedAd(const std::string& unit) override {
    rewardedReady = false;
    calls.push_back("ShowRewardedAd " + unit);
  }
  void ShowMediationDebugger() override { calls.push_back("ShowMediationDebugger"); }

  /// How many recorded calls start with `prefix`.
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : calls) n += c.starts_with(prefix) ? 1 : 0;
    return n;
  }
};

}  // namespace tiedown
