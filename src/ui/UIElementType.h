#pragma once

#include <cstdint>

#include "platform/base/EnumTable.h"

namespace tiedown {

/// UI elements shown and hidden by message. Values are stored in scene files.
enum class UIElementType : std::int32_t {
  None = 0,
  StartRideButton = 10,
};

/// Every member by name, for the registry; a member missing here reads as an unknown number.
template <>
struct EnumTable<UIElementType> {
  static constexpr EnumMember<UIElementType> members[] = {
      {UIElementType::None, "None"},
      {UIElementType::StartRideButton, "StartRideButton"},
  };
};

}  // namespace tiedown
