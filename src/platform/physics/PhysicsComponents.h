#pragma once

namespace tiedown {

class ComponentRegistry;

/// Registers the rigid body and the colliders, with their fields, for scene and template files.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace tiedown
