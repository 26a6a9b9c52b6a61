#pragma once

#include <cstdint>

#include "platform/base/EnumTable.h"

namespace tiedown {

/// The game's sound effects. Scene files store these numbers, so a value never changes.
enum class Sound : std::int32_t {
  None = 0,
  GameOver = 10,
  Victory = 20,
  ButtonPress = 30,
  ShopTick = 40,
  ShopUnlock = 50,
  /// A rope's lock end snapping onto a locker; the same number as its vibration event.
  LockConnected = 100,
};

/// Every member by name, for the registry; a member missing here reads as an unknown number.
template <>
struct EnumTable<Sound> {
  static constexpr EnumMember<Sound> members[] = {
      {Sound::None, "None"},
      {Sound::GameOver, "GameOver"},
      {Sound::Victory, "Victory"},
      {Sound::ButtonPress, "ButtonPress"},
      {Sound::ShopTick, "ShopTick"},
      {Sound::ShopUnlock, "ShopUnlock"},
      {Sound::LockConnected, "LockConnected"},
  };
};

}  // namespace tiedown
