/*
 * Finds the unit for a template by linear search and leaves making, queueing and parking to it.
 * The positioned and timed spawns build on the plain one, and a return goes to the unit that the
 * object's PoolObject marker names. Markers hold an index into poolUnits, so entries must not be
 * reordered or removed once instances exist.
 */
#include "motion/PoolManager.h"

#include "motion/PoolObject.h"
#include "platform/base/MissingReferenceError.h"

namespace tiedown {

void PoolManager::OnCreate() {
  SingletonBehaviour::OnCreate();
  Preload();
}

void PoolManager::Preload() {
  // A copy's creation steps may spawn a template no unit knows, which appends an initialised
  // unit: walk by index (the list may move) and only over the units configured.
  const std::size_t configured = poolUnits.size();
  for (std::size_t i = 0; i < configured; ++i) poolUnits[i].Init(*this);
}

PoolUnit* PoolManager::GetPoolUnitByTemplate(const TemplateRef& go) {
  for (PoolUnit& unit : poolUnits)
    if (unit.templateObject == go) return &unit;
  return nullptr;
}

Ref<SceneObject> PoolManager::Spawn(const TemplateRef& go) {
  if (!go) throw MissingReferenceError("PoolManager.Spawn was given no template");
  PoolUnit* unit = GetPoolUnitByTemplate(go);
  if (!unit) {
    // Init works out the unit's index from its address, so the unit must be in the list first. Its
    // amountToBuffer is 0, so Init makes the container but no copies, and the unit is still the
    // last one afterwards.
    PoolUnit& made = poolUnits.emplace_back();
    made.templateObject = go;
    made.Init(*this);
    unit = &poolUnits.back();
  }
  return unit->Spawn();
}

Ref<SceneObject> PoolManager::Spawn(const TemplateRef& go, Vec3 position) {
  Ref<SceneObject> instance = Spawn(go);
  // Spawn has already activated a reused instance, so its activation steps ran at the parked
  // position, not at this one.
  if (instance) instance->GetTransform().SetPosition(position);
  return instance;
}

Ref<SceneObject> PoolManager::Spawn(const TemplateRef& go, float delay) {
  Ref<SceneObject> instance = Spawn(go);
  if (instance && delay > 0) Despawn(*instance, delay);
  return instance;
}

Ref<SceneObject> PoolManager::Spawn(const TemplateRef& go, Vec3 position, float delay) {
  Ref<SceneObject> instance = Spawn(go, position);
  if (instance && delay > 0) Despawn(*instance, delay);
  return instance;
}

void PoolManager::Despawn(SceneObject& go) {
  if (PoolObject* marker = PoolObject::On(go)) {
    marker->GetPoolUnit().Despawn(go, marker);
    return;
  }
  GetScene().GetLog().Warning("Can't despawn object if it's not from any pool");
  GetScene().Destroy(go);
}

void PoolManager::Despawn(SceneObject& go, float delay) {
  Ref<PoolObject> marker = go.GetComponent<PoolObject>();  // a handle: the object may go
  // Example: a first spawn makes the count 1 and the request keeps 1. Returned early and spawned
  // again, the object counts 2, so the request lapses. Returned early but still idle, it counts 1,
  // and PoolUnit::Despawn ignores the second return.
  const std::uint32_t use = marker ? marker->uses_ : 0;
  ExecuteWithDelay(
      [self = RefTo(*this), target = go.SelfRef(), marker, use] {
        if (marker && marker->uses_ != use) return;
        self->Despawn(*target);
      },
      delay);
}

void PoolManager::ForcePoolAll() {
  for (const Ref<PoolObject>& marker : GetScene().FindComponents<PoolObject>())
    if (marker) Despawn(marker->GetSceneObject());
}

}  // namespace tiedown
