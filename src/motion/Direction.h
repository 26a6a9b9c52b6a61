#pragma once

#include <cstdint>

#include "platform/base/EnumTable.h"

namespace tiedown {

/// Declared for authored data; nothing reads it. Values are fixed.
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
