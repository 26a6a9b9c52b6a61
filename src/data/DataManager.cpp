/*
 * Reads and writes the player's saved values through the scene's store and holds no copy of them.
 * The named accessors pass a fixed key to GetInt or SetInt, so the rules for missing and
 * wrong-kind integers sit in GetInt alone. Creation joins the message bus, the first frame seeds
 * defaults where needed, and toggles or a wipe then arrive through Reaction. SetCoins is the one
 * setter that also raises a callback.
 */
#include "data/DataManager.h"

#include <algorithm>

#include "platform/scene/Scene.h"
#include "platform/services/StoreServices.h"

#include "core/EventManager.h"
#include "platform/scene/Scene.h"

namespace tiedown {
namespace {

// The accessors pass plain int to and from the store, so a platform with another int size must
// fail to build rather than truncate saved values.
static_assert(sizeof(int) == sizeof(std::int32_t), "stored values are 32-bit integers");

// These strings are the keys in existing saves: changing one makes the old value unreachable, and
// GetInt would then start that setting again at 0.
const std::string kCoins = "Coins";
const std::string kSoundState = "SoundState";
const std::string kMusicState = "MusicState";
const std::string kVibrationState = "VibrationState";
const std::string kLevel = "Level";
const std::string kLevelCount = "LevelCount";
const std::string kAdsRemoved = "AdsRemoved";
const std::string kFirstLaunch = "FirstLaunch";

}  // namespace

// Looked up through the scene on each call and dereferenced at once, so the manager must be in a
// scene whose services hold a store before an accessor runs.
IKeyValueStore& DataManager::Store() const { return *StoreServicesOf(GetScene()).store; }

int DataManager::Coins() const { return GetInt(kCoins); }

void DataManager::SetCoins(int value) {
  // A negative balance becomes 0: SetCoins(-5) stores 0, and listeners hear 0.
  SetInt(kCoins, std::max(value, 0));
  // Announce what the store holds now, which is the clamped value.
  OnCoinsChange.Raise(Store().GetInt(kCoins).value_or(0));
}

int DataManager::SoundState() const { return GetInt(kSoundState); }
void DataManager::SetSoundState(int value) { SetInt(kSoundState, value); }
int DataManager::MusicState() const { return GetInt(kMusicState); }
void DataManager::SetMusicState(int value) { SetInt(kMusicState, value); }
int DataManager::VibrationState() const { return GetInt(kVibrationState); }
void DataManager::SetVibrationState(int value) { SetInt(kVibrationState, value); }
int DataManager::Level() const { return GetInt(kLevel); }
void DataManager::SetLevel(int value) { SetInt(kLevel, value); }
int DataManager::LevelCount() const { return GetInt(kLevelCount); }
void DataManager::SetLevelCount(int value) { SetInt(kLevelCount, value); }
int DataManager::AdsRemoved() const { return GetInt(kAdsRemoved); }
void DataManager::SetAdsRemoved(int value) { SetInt(kAdsRemoved, value); }

// Const for the manager but not for the store: reading a missing key creates it, so HasKey can
// change its answer after a read.
int DataManager::GetInt(const std::string& intName) const {
  IKeyValueStore& store = Store();
  if (auto value = store.GetInt(intName)) return *value;
  // The integer read has already failed, so a key that exists here must hold another kind of
  // value.
  if (store.HasKey(intName)) {
    // A hand-edited value of the wrong kind. Writing 0 over it would destroy whatever the
    // player had there; reading 0 keeps the game going until the game itself writes the key.
    GetScene().GetLog().Warning("Saved value \"" + intName + "\" is not an integer; it reads as 0.");
    return 0;
  }
  store.SetInt(intName, 0);
  return 0;
}

void DataManager::SetInt(const std::string& intName, int value) { Store().SetInt(intName, value); }

bool DataManager::HasKey(const std::string& keyName) const { return Store().HasKey(keyName); }

std::optional<std::string> DataManager::GetString(const std::string& stringName) const {
  IKeyValueStore& store = Store();
  // Same order as in GetInt: try the text first, then use HasKey to tell a wrong kind (warning)
  // from a missing key (error).
  if (auto text = store.GetString(stringName)) return text;
  if (store.HasKey(stringName)) {
    GetScene().GetLog().Warning("Saved value \"" + stringName + "\" is not a text.");
    return std::nullopt;
  }
  GetScene().GetLog().Error("No such key in saved data.");
  return std::nullopt;
}

void DataManager::SetString(const std::string& stringName, const std::string& value) {
  Store().SetString(stringName, value);
}

void DataManager::DeleteData() {
  // The wipe takes "FirstLaunch" with it, which is what lets CheckFirstLaunch get past its guard
  // and seed again.
  Store().DeleteAll();
  CheckFirstLaunch();
}

void DataManager::CheckFirstLaunch() {
  // Presence alone counts: a stored "FirstLaunch" of 0 also stops the seeding.
  if (HasKey(kFirstLaunch)) return;
  SetCoins(0);
  SetLevelCount(0);
  SetLevel(1);
  SetSoundState(1);
  SetMusicState(1);
  SetVibrationState(1);
  SetAdsRemoved(0);
  SetInt(kFirstLaunch, 1);
}

void DataManager::OnCreate() {
  // The base step comes first, as it claims the scene's manager entry for this instance.
  SingletonBehaviour::OnCreate();
  SubscribeToBus(*this);
}

void DataManager::OnFirstFrame() {
  SingletonBehaviour::OnFirstFrame();
  // Seeding goes through SetCoins, so a listener must be attached before this point to hear the
  // starting 0.
  CheckFirstLaunch();
}

void DataManager::OnDestruction() {
  SingletonBehaviour::OnDestruction();
  UnsubscribeFromBus(*this);
}

void DataManager::Reaction(Message message, const MessageParameters& parameters) {
  // Worked out before the message is known; this is harmless for other messages, since Get yields
  // false when there is no bool. Index 0 counts bools only, so the list {5, true} gives 1.
  const int on = Get<bool>(parameters, 0) ? 1 : 0;
  switch (message) {
    case Message::DeletaData: DeleteData(); break;
    case Message::ToggleSounds: SetSoundState(on); break;
    case Message::ToggleMusic: SetMusicState(on); break;
    case Message::ToggleVibration: SetVibrationState(on); break;
    default: break;
  }
}

}  // namespace tiedown
