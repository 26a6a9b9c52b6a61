#pragma once

#include <cstdint>

#include "platform/base/EnumTable.h"

namespace tiedown {

/// The events the game reports. Scene files store these numbers, so a value never changes.
enum class AnalyticsEvent : std::int32_t {
  None = 0,
  LevelStart = 10,
  LevelFinish = 20,
  LevelGoalReached = 21,
  VideoAdsAvailable = 30,
  VideoAdsStarted = 40,
  VideoAdsWatch = 50,
  ShopUnlock = 60,
  PaymentSucceed = 70,
  RateUs = 80,
};

/// Every member by name, for the registry; a member missing here reads as an unknown number.
template <>
struct EnumTable<AnalyticsEvent> {
  static constexpr EnumMember<AnalyticsEvent> members[] = {
      {AnalyticsEvent::None, "None"},
      {AnalyticsEvent::LevelStart, "LevelStart"},
      {AnalyticsEvent::LevelFinish, "LevelFinish"},
      {AnalyticsEvent::LevelGoalReached, "LevelGoalReached"},
      {AnalyticsEvent::VideoAdsAvailable, "VideoAdsAvailable"},
      {AnalyticsEvent::VideoAdsStarted, "VideoAdsStarted"},
      {AnalyticsEvent::VideoAdsWatch, "VideoAdsWatch"},
      {AnalyticsEvent::ShopUnlock, "ShopUnlock"},
      {AnalyticsEvent::PaymentSucceed, "PaymentSucceed"},
      {AnalyticsEvent::RateUs, "RateUs"},
  };
};

}  // namespace tiedown
