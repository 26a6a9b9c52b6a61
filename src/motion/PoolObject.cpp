/*
 * Finds an object's pool marker, and looks its unit up by index on each call, because units move
 * in memory when the manager's list grows.
 */
#include "motion/PoolObject.h"

#include "motion/PoolManager.h"

namespace tiedown {

PoolObject* PoolObject::On(const SceneObject& go) {
  const auto& components = go.Components();
  for (auto it = components.rbegin(); it != components.rend(); ++it)
    if (auto* marker = dynamic_cast<PoolObject*>(it->get())) return marker;
  return nullptr;
}

PoolUnit& PoolObject::GetPoolUnit() const { return manager_->poolUnits.at(unitIndex_); }

}  // namespace tiedown
