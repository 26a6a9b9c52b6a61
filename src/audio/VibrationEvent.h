#pragma once

#include <cstdint>

#include "platform/base/EnumTable.h"

namespace tiedown {

/// Game events that can vibrate. Scene files store these numbers, so a value never changes.
enum class VibrationEvent : std::int32_t {
  None = 0,
  GameOver = 10,
  Victory = 20,
  ButtonPress = 30,
  ShopTick = 40,
  ShopUnlock = 50,
  LockConnected = 100,
};

/// Every member by name, for the registry; a member missing here reads as an unknown number.
template <>
struct EnumTable<VibrationEvent> {
  static constexpr EnumMember<VibrationEvent> members[] = {
      {VibrationEvent::None, "None"},
      {VibrationEvent::GameOver, "GameOver"},
      {VibrationEvent::Victory, "Victory"},
      {VibrationEvent::ButtonPress, "ButtonPress"},
      {VibrationEvent::ShopTick, "ShopTick"},
      {VibrationEvent::ShopUnlock, "ShopUnlock"},
      {VibrationEvent::LockConnected, "LockConnected"},
  };
};

}  // namespace tiedown
