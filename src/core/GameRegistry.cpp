#include "core/GameRegistry.h"

#include "audio/AudioComponents.h"
#include "core/CoreComponents.h"
#include "data/DataComponents.h"

namespace tiedown {

void RegisterGameComponents(ComponentRegistry& registry) {
  // One line per game folder; each registers its own components, records and enumerations.
  RegisterCoreComponents(registry);
  RegisterDataComponents(registry);
  RegisterAudioComponents(registry);
}

}  // namespace tiedown
