#pragma once

namespace tiedown {

class ComponentRegistry;

/// Registers the interface's enumerations (and, as they come, its components).
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace tiedown
