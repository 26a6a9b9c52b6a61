/*
 * Replaces the level set-up on every Home. The outgoing set-up is handed over for destruction, a
 * level is picked from the debug slot or from the stored number, and its template is instantiated
 * under the gameplay manager's container. GameplayManager reads currentLevelSetup in its own Home
 * reaction, so this reaction has to run before that one.
 */
#include "gameplay/LevelManager.h"

#include <string>

#include "core/EventManager.h"
#include "data/DataManager.h"
#include "gameplay/GameplayManager.h"
#include "platform/base/MissingReferenceError.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace tiedown {

void LevelManager::OnCreate() {
  SingletonBehaviour::OnCreate();
  SubscribeToBus(*this);
  // While the flag is set, each creation overwrites the player's stored progress.
  if (setCurrentLevelNum) DataManager::Instance()->SetLevel(currentLevelNum);
}

void LevelManager::OnDestruction() {
  SingletonBehaviour::OnDestruction();
  UnsubscribeFromBus(*this);
}

void LevelManager::StartOnNextFrame() {
  if (!OnLevelChange.Empty()) OnLevelChange.Raise();
}

void LevelManager::Reaction(Message message, const MessageParameters&) {
  if (message == Message::Home) OnHome();
}

std::size_t LevelManager::PositionFor(std::int32_t level) const {
  const auto n = static_cast<std::int64_t>(levels.size());
  // Needs a level of at least 1, since 0 would wrap to a huge index; OnHome raises lower values
  // first.
  if (level <= n) return static_cast<std::size_t>(level - 1);
  // Past the last level the set-ups cycle through [repeatFromId, n - 1].
  const std::int64_t cycle = n - repeatFromId;
  // With 10 levels and repeatFromId 3 the cycle is 7 long: level 11 gives 3 + 7 % 7 = 3, level 17
  // gives 9, and level 18 is back at 3.
  return static_cast<std::size_t>(repeatFromId + (level - repeatFromId - 1) % cycle);
}

void LevelManager::OnHome() {
  if (currentLevelSetup) GetScene().Destroy(*currentLevelSetup);

  std::shared_ptr<Level> chosen;
  // The flag without a debug level falls through to the stored one.
  if (useDebugLevel && debugLevel) {
    chosen = debugLevel;
  } else {
    const Ref<DataManager> data = DataManager::Instance();
    std::int32_t stored = data->Level();
    if (stored < 1) {
      // A hand-edited store, or one that lost its "Level" key, reads below 1. It is stored
      // back as 1, so the hint, the reports and the next win all agree with what is shown.
      GetScene().GetLog().Warning("Stored level " + std::to_string(stored) + " is below 1; loading level 1");
      stored = 1;
      data->SetLevel(stored);
    }
    if (levels.empty()) throw MissingReferenceError("LevelManager has no levels: add at least one to its \"levels\"");
    // Must come before PositionFor: an id equal to the level count would make its cycle 0, a
    // modulo by zero.
    if (repeatFromId < 0 || static_cast<std::size_t>(repeatFromId) >= levels.size())
      throw MissingReferenceError("LevelManager's repeatFromId " + std::to_string(repeatFromId) +
                                  " is outside its " + std::to_string(levels.size()) + " levels");
    chosen = levels[PositionFor(stored)];
  }
  if (!chosen || !chosen->levelSetup)
    throw MissingReferenceError("LevelManager's chosen level is empty: fill every entry of its \"levels\"");
  currentLevel_ = chosen;

  currentLevelSetup = Instantiate(GetScene(), *chosen->levelSetup);
  Transform& setup = currentLevelSetup->GetTransform();
  setup.SetParent(&GameplayManager::Instance()->levelSetupContainer.Get(), true);
  setup.SetLocalPosition({0, 0, 0});
}

}  // namespace tiedown
