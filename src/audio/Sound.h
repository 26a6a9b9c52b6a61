#pragma once

#include <cstdint>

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

}  // namespace tiedown
