#pragma once

#include <cstdint>

#include "platform/base/EnumTable.h"

namespace tiedown {

/// The rule that decides when an interstitial is due. Scene files store these numbers, so a
/// value never changes.
enum class InterstitialAdShowType : std::int32_t {
  /// Due when the gameplay timer has passed the time frequency in force.
  Timer = 0,
  /// Due when the qualifying messages counted have reached the count frequency.
  GameplayLaunchCount = 10,
};

template <>
struct EnumTable<InterstitialAdShowType> {
  static constexpr EnumMember<InterstitialAdShowType> members[] = {
      {InterstitialAdShowType::Timer, "Timer"},
      {InterstitialAdShowType::GameplayLaunchCount, "GameplayLaunchCount"},
  };
};

}  // namespace tiedown
