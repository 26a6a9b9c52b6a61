#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/CallbackList.h"
#include "core/ISubscriber.h"
#include "core/SingletonBehaviour.h"
#include "gameplay/Level.h"

namespace tiedown {

/// Picks and loads the level that the stored level number names, on every `Home`.
///
/// Stored levels 1..n load `levels` in order; past the last one the set-ups repeat from
/// position `repeatFromId` while the stored number keeps counting. The previous set-up is
/// destroyed at the end of the frame, so its subscribers still hear the `Home` that replaces
/// it. A stored level below 1 is read as level 1, with a warning.
class LevelManager final : public SingletonBehaviour<LevelManager>, public ISubscriber {
 public:
  /// With `debugLevel` set, every `Home` loads `debugLevel`.
  bool useDebugLevel = false;
  /// On creation, write `currentLevelNum` into the stored level.
  bool setCurrentLevelNum = false;
  std::int32_t currentLevelNum = 0;
  std::shared_ptr<Level> debugLevel;
  /// The authored levels; position 0 holds level 1. At least one, none empty.
  std::vector<std::shared_ptr<Level>> levels;
  /// 0-based position where the repeat cycle starts; 0 <= repeatFromId < levels.size().
  std::int32_t repeatFromId = 0;
  /// Never changed; reported by the level reports.
  std::int32_t levelLoop = 0;
  /// Raised once, on the next-frame step.
  OnEmptyDelegate OnLevelChange;
  /// The live copy of the current level's template.
  Ref<SceneObject> currentLevelSetup;

  /// The level chosen by the last `Home`.
  const std::shared_ptr<Level>& CurrentLevel() const { return currentLevel_; }

  /// The position in `levels` that stored level `level` (>= 1) loads.
  std::size_t PositionFor(std::int32_t level) const;

  void OnCreate() override;
  void OnDestruction() override;
  void StartOnNextFrame() override;
  void Reaction(Message message, const MessageParameters& parameters) override;

 private:
  void OnHome();

  std::shared_ptr<Level> currentLevel_;
};

}  // namespace tiedown
