/*
 * Declares the data layer's registration step; the registry is taken by reference, so a forward
 * declaration is enough here.
 */
#pragma once

namespace tiedown {

class ComponentRegistry;

void RegisterDataComponents(ComponentRegistry& registry);

}  // namespace tiedown
