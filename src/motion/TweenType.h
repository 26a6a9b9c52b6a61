#pragma once

#include <cstdint>

#include "platform/base/EnumTable.h"

namespace tiedown {

/// The transform property a tween writes. Values are stored in scene files: never renumber.
enum class TweenType : std::int32_t {
  PositionGlobal = 0,
  PositionLocal = 10,
  /// Anchored position of a UI rect; written only by `TweenAnchoredPosition`.
  PositionAnchored = 20,
  /// Euler angles in degrees.
  RotationEuler = 30,
  RotationEulerLocal = 35,
  /// Written only by `TweenRotationQuaternion`.
  RotationQuaternion = 40,
  /// Local scale.
  Scale = 50,
};

/// Every member by name, for the registry; a member missing here reads as an unknown number.
template <>
struct EnumTable<TweenType> {
  static constexpr EnumMember<TweenType> members[] = {
      {TweenType::PositionGlobal, "PositionGlobal"},
      {TweenType::PositionLocal, "PositionLocal"},
      {TweenType::PositionAnchored, "PositionAnchored"},
      {TweenType::RotationEuler, "RotationEuler"},
      {TweenType::RotationEulerLocal, "RotationEulerLocal"},
      {TweenType::RotationQuaternion, "RotationQuaternion"},
      {TweenType::Scale, "Scale"},
  };
};

}  // namespace tiedown
