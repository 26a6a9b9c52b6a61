#pragma once

#include <cstdint>

#include "platform/base/EnumTable.h"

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

/// Every member by name, for the registry; a member missing here reads as an unknown number.
template <>
struct EnumTable<WindowType> {
  static constexpr EnumMember<WindowType> members[] = {
      {WindowType::None, "None"},
      {WindowType::PrivacyPolicy, "PrivacyPolicy"},
      {WindowType::MainMenu, "MainMenu"},
      {WindowType::Gameplay, "Gameplay"},
      {WindowType::Tutorial, "Tutorial"},
      {WindowType::Settings, "Settings"},
      {WindowType::GameOver, "GameOver"},
      {WindowType::Victory, "Victory"},
      {WindowType::Revive, "Revive"},
      {WindowType::Shop, "Shop"},
      {WindowType::ConfirmHome, "ConfirmHome"},
      {WindowType::ConfirmRestart, "ConfirmRestart"},
      {WindowType::Constant, "Constant"},
  };
};

}  // namespace tiedown
