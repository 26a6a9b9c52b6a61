#pragma once

namespace tiedown {

class ComponentRegistry;

/// Registers the gameplay folder's components and records for scene and template files.
void RegisterGameplayComponents(ComponentRegistry& registry);

}  // namespace tiedown
