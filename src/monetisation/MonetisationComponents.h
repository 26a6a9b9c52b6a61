#pragma once

namespace tiedown {

class ComponentRegistry;

/// Registers the analytics manager, the app-events bridge, their record and enumeration.
void RegisterMonetisationComponents(ComponentRegistry& registry);

}  // namespace tiedown
