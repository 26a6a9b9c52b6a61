#pragma once

#include <cstdint>

#include "platform/base/EnumTable.h"

namespace tiedown {

/// Where a text sits in its rectangle. Values are stored in scene files: never renumber.
enum class TextAlignment : std::int32_t {
  TopLeft = 0,
  Top = 1,
  TopRight = 2,
  Left = 3,
  Center = 4,
  Right = 5,
  BottomLeft = 6,
  Bottom = 7,
  BottomRight = 8,
};

/// 0 left, 1 centre, 2 right.
constexpr int HorizontalPlace(TextAlignment a) { return static_cast<int>(a) % 3; }
/// 0 top, 1 middle, 2 bottom.
constexpr int VerticalPlace(TextAlignment a) { return static_cast<int>(a) / 3; }

template <>
struct EnumTable<TextAlignment> {
  static constexpr EnumMember<TextAlignment> members[] = {
      {TextAlignment::TopLeft, "TopLeft"},       {TextAlignment::Top, "Top"},
      {TextAlignment::TopRight, "TopRight"},     {TextAlignment::Left, "Left"},
      {TextAlignment::Center, "Center"},         {TextAlignment::Right, "Right"},
      {TextAlignment::BottomLeft, "BottomLeft"}, {TextAlignment::Bottom, "Bottom"},
      {TextAlignment::BottomRight, "BottomRight"},
  };
};

}  // namespace tiedown
