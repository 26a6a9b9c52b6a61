#pragma once

#include <cstdint>

namespace tiedown {

/// Windows of the interface. Values are stored in scene files: never renumber.
enum class WindowType : std::int32_t {
  None = 0,
  PrivacyPolicy = 10,
  MainMenu = 20,
  Gameplay = 30,
  Tutorial = 40,
  Settings = 50,
  GameOver = 60,
  Victory = 70,
  Revive = 75,
  Shop = 80,
  ConfirmHome = 90,
  ConfirmRestart = 100,
  Constant = 200,
};

}  // namespace tiedown
