#pragma once

namespace tiedown {

class ComponentRegistry;

/// Registers the analytics manager, the app-events bridge, the ad manager, their record and
/// enumerations.
void RegisterMonetisationComponents(ComponentRegistry& registry);

}  // namespace tiedown
