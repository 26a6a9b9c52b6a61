#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/scene/SceneObject.h"
#include "platform/base/Ref.h"
#include "platform/assets/Template.h"

namespace tiedown {

class PoolManager;
class PoolObject;

/// The reusable instances of one template: made in advance by `Init`, handed out first in,
/// first out, made afresh when none is idle, and parked inactive under `container` at the
/// manager's `despawnedPosition` when they come back. A plain record owned by the manager's
/// list; it finds itself there by index, because the list grows when units are made on demand.
struct PoolUnit {
  /// The template cloned, and the key the unit is found by ("template" in scene files).
  TemplateRef templateObject;
  /// Instances made in advance by `Init`.
  std::int32_t amountToBuffer = 0;
  /// Idle instances: raised by `Init` and by returns, lowered by spawns from the queue.
  std::int32_t currentAmount = 0;
  /// The highest `currentAmount` a return has produced; a statistic.
  std::int32_t maxAmount = 0;
  /// Authored, not read.
  bool combineInOneMesh = false;
  bool allowRebake = false;

  Ref<Transform> container;
  /// Every instance this unit made, in creation order; never shrinks.
  std::vector<Ref<SceneObject>> allObjects;
  /// The idle instances, oldest return first.
  std::deque<Ref<SceneObject>> pool;
  Ref<PoolManager> manager;

  /// Makes the container "<template name>_Container" under the manager's object and the
  /// advance instances, all idle. The unit must be an element of `poolManager.poolUnits`.
  /// A unit without a template is a missing reference.
  void Init(PoolManager& poolManager);
  /// The oldest idle instance, moved to the scene's root (still at `despawnedPosition`) and
  /// activated; or, when none is idle, a fresh instance at the template's own pose and with
  /// its own active flag. Empty only when instantiating fails (logged).
  ///
  /// Creation and activation steps of the instance run inside this call and may spawn from
  /// the pool, which can move this unit: callers must not use it after the call.
  Ref<SceneObject> Spawn();
  /// Parks `go` idle. An instance that is idle already stays as it is: queued twice, it
  /// would be handed out twice.
  void Despawn(SceneObject& go);

 private:
  friend class PoolManager;
  // Instantiates the template for unit `index` of `owner` and marks the copy as its own.
  static Ref<SceneObject> MakeInstance(PoolManager& owner, std::size_t index);
  // Parks `go` unless its marker says it is idle already.
  void Despawn(SceneObject& go, PoolObject* marker);
  // Queues `go` idle, then moves it out of view; touches nothing of the unit afterwards.
  void Park(SceneObject& go, PoolObject* marker);

  std::size_t index_ = 0;
};

}  // namespace tiedown
