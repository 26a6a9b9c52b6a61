#pragma once

#include <string>
#include <vector>

#include "core/IAttemptState.h"
#include "core/ISubscriber.h"
#include "core/SingletonBehaviour.h"
#include "gameplay/RopeUnit.h"
#include "gameplay/Truck.h"

namespace tiedown {

/// The state of the current level attempt, and the outcomes it turns the gameplay events into.
///
/// The first rope pick-up of an attempt announces `GameStart`; dropped cargo ends it in
/// `GameOver`; its reaction to `Victory` advances the stored level before the finish report,
/// so that report names the next level. The stored level and attempt count stop at the largest
/// 32-bit value (one warning each time they would pass it) instead of wrapping. Stored values
/// are read and written at each step, never cached. On `Home` it resets the attempt, puts the
/// truck and camera back, collects the fresh set-up's rope units and shows the tutorial hint on
/// stored level 1. It is the scene's `IAttemptState`.
class GameplayManager final : public SingletonBehaviour<GameplayManager>, public ISubscriber, public IAttemptState {
 public:
  Ref<Truck> truck;
  /// Not used by any behaviour; kept for the scene's authors.
  Ref<Transform> ropeRoot;
  /// The rope whose lock end is being dragged, or none.
  Ref<RopeUnit> activeRopeUnit;
  /// Scaled seconds played in the current attempt.
  float playTime = 0;
  /// Set on `Home`, cleared on `Revive`; nothing reads it.
  bool canRevive = true;
  /// Parent of each level set-up.
  Ref<Transform> levelSetupContainer;
  /// The active rope units of the set-up loaded by the last `Home`, in hierarchy order.
  std::vector<Ref<RopeUnit>> currentRopeUnits;
  /// The hint shown on stored level 1, on the first rope unit of the level.
  Ref<SceneObject> tutorial;

  /// An attempt is in progress: from `GameStart` until `GameOver`, `Victory` or `Home`.
  bool Gameplay() const override { return gameplay_; }
  std::string LossDescription() const override { return lossDescription_; }
  int LossesInARow() const override { return lossesInARow_; }

  /// Makes `unit` the dragged rope; the first pick-up of an attempt announces `GameStart`,
  /// whose whole dispatch runs inside this call.
  void AssignActivePin(const Ref<RopeUnit>& unit);
  void RemoveActivePin();
  /// Announces `GameOver` while an attempt is on; otherwise nothing, so only the first drop
  /// of an attempt ends it.
  void CargoDropped();
  /// The same for `cargo`, which has just touched the road: the loss is described by what
  /// fell and off which side of the truck, and the camera follows it down.
  void CargoDropped(SceneObject& cargo);

  /// "level", "level_count", "level_loop", "level_random" as `LevelStart`.
  void SendLevelAnalyticsStart();
  /// The start keys, then "result" and the whole seconds of play time, as `LevelFinish`.
  void SendLevelAnalyticsFinish(const std::string& resultName);

  void OnCreate() override;
  void OnDestruction() override;
  void HandleFrame() override;
  void Reaction(Message message, const MessageParameters& parameters) override;

 private:
  void OnHome();

  void OnGameOver();
  /// The cargo starts the ride from its rest poses to the millimetre, at rest: what it settled
  /// into does not then hang on how long the player took, only on what they tied.
  void SettleCargo();

  bool gameplay_ = false;
  std::string lossDescription_;
  Ref<Transform> droppedCargo_;
  int lossesInARow_ = 0;
  // The stored level those losses were on.
  int lossLevel_ = 0;
};

}  // namespace tiedown
