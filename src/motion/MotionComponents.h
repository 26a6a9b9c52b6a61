#pragma once

namespace tiedown {

class ComponentRegistry;

/// Registers the tween, pool and particle components, their records and enumerations, and
/// the platform's particle emitter that effect templates carry.
void RegisterMotionComponents(ComponentRegistry& registry);

}  // namespace tiedown
