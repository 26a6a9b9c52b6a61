#pragma once

#include <cstdint>

#include "platform/base/EnumTable.h"

namespace tiedown {

/// The local axis a capsule's or a cylinder's length runs along. Values are stored in scene files.
enum class CapsuleAxis : std::int32_t {
  X = 0,
  Y = 1,
  Z = 2,
};

/// Every member by name, for the registry; a member missing here reads as an unknown number.
template <>
struct EnumTable<CapsuleAxis> {
  static constexpr EnumMember<CapsuleAxis> members[] = {
      {CapsuleAxis::X, "X"},
      {CapsuleAxis::Y, "Y"},
      {CapsuleAxis::Z, "Z"},
  };
};

}  // namespace tiedown
