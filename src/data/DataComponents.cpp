/*
 * Makes DataManager loadable under its own name; it registers no fields because its values live in
 * the store.
 */
#include "data/DataComponents.h"

#include "data/DataManager.h"
#include "platform/assets/ComponentRegistry.h"

namespace tiedown {

void RegisterDataComponents(ComponentRegistry& registry) { registry.Component<DataManager>("DataManager"); }

}  // namespace tiedown
