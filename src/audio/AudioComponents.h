#pragma once

namespace tiedown {

class ComponentRegistry;

/// Registers the audio and vibration managers, their records and enumerations, and the
/// platform's audio components they are built from.
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace tiedown
