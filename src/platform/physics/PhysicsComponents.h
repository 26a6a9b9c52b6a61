#pragma once

namespace tiedown {

class ComponentRegistry;

/// Registers the rigid body, the colliders, ropes and joints, with their fields, for scene and
/// template files.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace tiedown
