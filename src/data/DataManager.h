#pragma once

#include <optional>
#include <string>

#include "core/CallbackList.h"
#include "core/ISubscriber.h"
#include "core/SingletonBehaviour.h"
#include "platform/store/IKeyValueStore.h"

namespace tiedown {

/// The player's progress and settings, kept in the scene's key-value store and nowhere else:
/// every read goes to the store and every write goes straight back, so what one manager
/// writes every other sees at once. Seeds the first-launch defaults on its first frame,
/// wipes and re-seeds on `DeletaData`, and stores the three settings switches from their
/// toggle messages.
///
/// Keys and meanings are the saved-game format: "Coins", "SoundState", "MusicState",
/// "VibrationState", "Level", "LevelCount", "AdsRemoved" (32-bit integers; switches 1 = on,
/// 0 = off) and "FirstLaunch" (present once seeded).
///
/// Reading a property (or `GetInt`) of a missing key writes 0 there first. A key that holds
/// a text where an integer is wanted reads as 0 with a warning and is left as it is.
class DataManager final : public SingletonBehaviour<DataManager>, public ISubscriber {
 public:
  /// Called with the stored balance after every `SetCoins`.
  OnIntVariableChangeDelegate OnCoinsChange;

  int Coins() const;
  /// Stores max(value, 0), then tells every `OnCoinsChange` listener the stored balance.
  void SetCoins(int value);
  int SoundState() const;
  void SetSoundState(int value);
  int MusicState() const;
  void SetMusicState(int value);
  int VibrationState() const;
  void SetVibrationState(int value);
  /// 1-based number of the level to play.
  int Level() const;
  void SetLevel(int value);
  /// Level attempts started.
  int LevelCount() const;
  void SetLevelCount(int value);
  /// 1 = ads removed; anything else = ads shown.
  int AdsRemoved() const;
  void SetAdsRemoved(int value);

  /// The stored integer; for a missing key, writes 0 and returns 0.
  int GetInt(const std::string& intName) const;
  void SetInt(const std::string& intName, int value);
  bool HasKey(const std::string& keyName) const;
  /// The stored text; for a missing key, logs the error "No such key in saved data." and
  /// returns nothing, writing nothing.
  std::optional<std::string> GetString(const std::string& stringName) const;
  void SetString(const std::string& stringName, const std::string& value);
  /// Deletes every key, then seeds the first-launch defaults again.
  void DeleteData();
  /// Without "FirstLaunch" in the store, writes the defaults: Coins 0 (listeners hear it),
  /// LevelCount 0, Level 1, SoundState 1, MusicState 1, VibrationState 1, AdsRemoved 0, and
  /// "FirstLaunch" 1 last, so a launch cut short in between seeds again next time.
  void CheckFirstLaunch();

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestruction() override;
  /// `DeletaData` wipes and re-seeds; `ToggleSounds`, `ToggleMusic` and `ToggleVibration`
  /// store 1 when their first bool parameter is true and 0 otherwise (also when it is missing).
  void Reaction(Message message, const MessageParameters& parameters) override;

 private:
  IKeyValueStore& Store() const;
};

}  // namespace tiedown
