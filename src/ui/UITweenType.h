#pragma once

#include <cstdint>

#include "platform/base/EnumTable.h"

namespace tiedown {

/// The property of a UI rect that one in/out tween animates. Values are stored in scene files:
/// never renumber.
enum class UITweenType : std::int32_t {
  /// Anchored position (2D).
  Position = 0,
  /// Global Euler angles in degrees.
  Rotation = 10,
  /// Local scale.
  Scale = 20,
};

/// Every member by name, for the registry; a member missing here reads as an unknown number.
template <>
struct EnumTable<UITweenType> {
  static constexpr EnumMember<UITweenType> members[] = {
      {UITweenType::Position, "Position"},
      {UITweenType::Rotation, "Rotation"},
      {UITweenType::Scale, "Scale"},
  };
};

}  // namespace tiedown
