#include "motion/PoolObject.h"

#include "motion/PoolManager.h"

namespace tiedown {

PoolUnit& PoolObject::GetPoolUnit() const { return manager_->poolUnits.at(unitIndex_); }

}  // namespace tiedown
