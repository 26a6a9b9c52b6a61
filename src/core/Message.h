#pragma once

#include <cstdint>

#include "platform/base/EnumTable.h"

namespace tiedown {

/// Everything the message bus announces. Controls store these numbers in scene files, so a
/// value never changes. (`DeletaData` is spelled as stored.)
enum class Message : std::int32_t {
  None = 0,
  Home = 10,
  GameStart = 20,
  GameRestart = 30,
  NextLevel = 31,
  PlayerFail = 32,
  GameOver = 40,
  Victory = 50,
  Revive = 55,
  Pause = 60,
  Unpause = 70,
  DeletaData = 80,
  ToggleWindow = 90,
  ToggleUIElement = 100,
  ToggleSounds = 110,
  ToggleMusic = 120,
  ToggleVibration = 130,
  OpenPrivacyPolicy = 140,
  PrivacyPolicyAgreed = 150,
  StartRide = 300,
};

/// Every member by name, for the registry; a member missing here reads as an unknown number.
template <>
struct EnumTable<Message> {
  static constexpr EnumMember<Message> members[] = {
      {Message::None, "None"},
      {Message::Home, "Home"},
      {Message::GameStart, "GameStart"},
      {Message::GameRestart, "GameRestart"},
      {Message::NextLevel, "NextLevel"},
      {Message::PlayerFail, "PlayerFail"},
      {Message::GameOver, "GameOver"},
      {Message::Victory, "Victory"},
      {Message::Revive, "Revive"},
      {Message::Pause, "Pause"},
      {Message::Unpause, "Unpause"},
      {Message::DeletaData, "DeletaData"},
      {Message::ToggleWindow, "ToggleWindow"},
      {Message::ToggleUIElement, "ToggleUIElement"},
      {Message::ToggleSounds, "ToggleSounds"},
      {Message::ToggleMusic, "ToggleMusic"},
      {Message::ToggleVibration, "ToggleVibration"},
      {Message::OpenPrivacyPolicy, "OpenPrivacyPolicy"},
      {Message::PrivacyPolicyAgreed, "PrivacyPolicyAgreed"},
      {Message::StartRide, "StartRide"},
  };
};

}  // namespace tiedown
