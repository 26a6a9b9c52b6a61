#pragma once

namespace tiedown {

class ComponentRegistry;

/// Registers the mixer, its groups and the audio source for scene and template files.
void RegisterAudioPlatformComponents(ComponentRegistry& registry);

}  // namespace tiedown
