#pragma once

#include <cstdint>

#include "platform/base/EnumTable.h"

namespace tiedown {

/// Registered with fixed values so that authored data may carry it; nothing reads it. Kept with
/// `TweenType` and `TweenMode` as the motion folder's declared enumerations.
enum class Direction : std::int32_t {
  Up = 0,
  Right = 10,
  Down = 20,
  Left = 30,
};

/// Every member by name, for the registry; a member missing here reads as an unknown number.
template <>
struct EnumTable<Direction> {
  static constexpr EnumMember<Direction> members[] = {
      {Direction::Up, "Up"},
      {Direction::Right, "Right"},
      {Direction::Down, "Down"},
      {Direction::Left, "Left"},
  };
};

}  // namespace tiedown
