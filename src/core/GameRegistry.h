#pragma once

namespace tiedown {

class ComponentRegistry;

/// Registers every type the game's scene and template files may name.
void RegisterGameComponents(ComponentRegistry& registry);

}  // namespace tiedown
