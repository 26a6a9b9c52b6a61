/*
 * Makes copies of a template and moves them between use and an idle queue: Spawn takes from the
 * front, Park adds at the back. The copies' own steps run inside these calls and can make the
 * manager's list reallocate, so code after such a step goes through the manager and an index or
 * touches no member. Init must run before a spawn or return, since it sets the manager, index and
 * container.
 */
#include "motion/PoolUnit.h"

#include <algorithm>
#include <cassert>

#include "motion/PoolManager.h"
#include "motion/PoolObject.h"
#include "platform/base/MissingReferenceError.h"
#include "platform/scene/Scene.h"

namespace tiedown {

void PoolUnit::Init(PoolManager& poolManager) {
  auto& units = poolManager.poolUnits;
  assert(this >= units.data() && this < units.data() + units.size() &&
         "PoolUnit::Init: the unit must be an element of the manager's poolUnits");
  if (!templateObject) throw MissingReferenceError("pool unit " + std::to_string(this - units.data()) + " has no template");
  manager = RefTo(poolManager);
  index_ = static_cast<std::size_t>(this - units.data());
  SceneObject& holder =
      poolManager.GetScene().CreateObject(templateObject->Name() + "_Container", &poolManager.GetTransform());
  holder.GetTransform().SetLocalPosition(Vec3::Zero());
  container = RefTo(holder.GetTransform());
  pool.clear();
  allObjects.clear();

  // Copied to locals because `this` may point into freed storage once a copy has been made.
  const std::int32_t count = amountToBuffer;
  const std::size_t index = index_;
  for (std::int32_t i = 0; i < count; ++i) {
    Ref<SceneObject> made = MakeInstance(poolManager, index);
    // A failed copy is not counted: with amountToBuffer 5 and one failure, currentAmount rises by
    // 4.
    if (!made) continue;
    // The copy's creation steps may have spawned from the pool and moved this unit.
    PoolUnit& self = poolManager.poolUnits[index];
    ++self.currentAmount;
    self.Park(*made, PoolObject::On(*made));
  }
}

Ref<SceneObject> PoolUnit::MakeInstance(PoolManager& owner, std::size_t index) {
  // Taken by value, since a reference into poolUnits could dangle while Instantiate runs.
  TemplateRef source = owner.poolUnits[index].templateObject;
  Ref<SceneObject> made = Instantiate(owner.GetScene(), *source);
  if (!made) return made;
  PoolObject& marker = made->AddComponent<PoolObject>();
  marker.manager_ = RefTo(owner);
  marker.unitIndex_ = index;
  owner.poolUnits[index].allObjects.push_back(made);
  return made;
}

Ref<SceneObject> PoolUnit::Spawn() {
  if (pool.empty()) {
    // A fresh copy was never idle, so currentAmount stays as it is; its first return raises it
    // from 0 to 1.
    Ref<SceneObject> made = MakeInstance(*manager, index_);
    if (made) ++PoolObject::On(*made)->uses_;
    return made;
  }
  Ref<SceneObject> go = std::move(pool.front());
  pool.pop_front();
  --currentAmount;
  if (PoolObject* marker = PoolObject::On(*go)) {
    // Cleared before activation, so that an instance returning itself in its activation step is
    // parked, not ignored as idle.
    marker->idle_ = false;
    ++marker->uses_;
  }
  go->GetTransform().SetParent(nullptr, true);
  // Last: activation runs the object's own steps, which may move this unit.
  go->SetActive(true);
  return go;
}

void PoolUnit::Despawn(SceneObject& go) { Despawn(go, PoolObject::On(go)); }

void PoolUnit::Despawn(SceneObject& go, PoolObject* marker) {
  if (marker && marker->idle_) return;
  ++currentAmount;
  maxAmount = std::max(maxAmount, currentAmount);
  Park(go, marker);
}

void PoolUnit::Park(SceneObject& go, PoolObject* marker) {
  const Vec3 parkedAt = manager->despawnedPosition;
  Transform& holder = *container;
  pool.push_back(RefTo(go));
  // Set before deactivation, so that a return requested by the object's own deactivation step
  // finds it idle and does not queue it twice.
  if (marker) marker->idle_ = true;
  go.GetTransform().SetPosition(parkedAt);
  go.GetTransform().SetParent(&holder, true);
  // Last: deactivation runs the object's own steps, which may move this unit.
  go.SetActive(false);
}

}  // namespace tiedown
