#pragma once

#include <cstdint>

#include "platform/base/EnumTable.h"

namespace tiedown {

/// Which pointer event makes a message button send. Values are stored in scene files: never
/// renumber.
enum class ButtonReactionType : std::int32_t {
  /// The button's click: pressed on it and released over it.
  OnRelease = 0,
  /// The pointer going down on the object, before any release.
  OnClick = 10,
};

/// Every member by name, for the registry; a member missing here reads as an unknown number.
template <>
struct EnumTable<ButtonReactionType> {
  static constexpr EnumMember<ButtonReactionType> members[] = {
      {ButtonReactionType::OnRelease, "OnRelease"},
      {ButtonReactionType::OnClick, "OnClick"},
  };
};

}  // namespace tiedown
