#pragma once

namespace tiedown {

class ComponentRegistry;

/// Registers the renderer's data components (mesh renderers, animators, the sun, the sky)
/// and their records.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace tiedown
