#include "data/DataComponents.h"

#include "data/DataManager.h"
#include "platform/ComponentRegistry.h"

namespace tiedown {

void RegisterDataComponents(ComponentRegistry& registry) { registry.Component<DataManager>("DataManager"); }

}  // namespace tiedown
