#pragma once

#include <cstdint>

#include "platform/base/EnumTable.h"

namespace tiedown {

/// Registered with fixed values so that authored data may carry it; no tween reads it. Kept
/// beside `TweenType` as one of the motion folder's declared enumerations.
enum class TweenMode : std::int32_t {
  OneWay = 0,
  PingPong = 10,
};

/// Every member by name, for the registry; a member missing here reads as an unknown number.
template <>
struct EnumTable<TweenMode> {
  static constexpr EnumMember<TweenMode> members[] = {
      {TweenMode::OneWay, "OneWay"},
      {TweenMode::PingPong, "PingPong"},
  };
};

}  // namespace tiedown
