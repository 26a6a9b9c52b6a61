#pragma once

#include <cstdint>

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

}  // namespace tiedown
