#include "GameRegistry.h"

#include "audio/AudioComponents.h"
#include "core/CoreComponents.h"
#include "data/DataComponents.h"
#include "gameplay/GameplayComponents.h"
#include "motion/MotionComponents.h"
#include "platform/assets/Template.h"
#include "platform/audio/WavFile.h"
#include "platform/physics/PhysicsComponents.h"
#include "ui/UiComponents.h"

namespace tiedown {

void RegisterGameComponents(ComponentRegistry& registry) {
  // One line per game folder; each registers its own components, records and enumerations.
  RegisterCoreComponents(registry);
  RegisterDataComponents(registry);
  RegisterMotionComponents(registry);
  RegisterGameplayComponents(registry);
  RegisterAudioComponents(registry);
  RegisterUiComponents(registry);
  RegisterPhysicsComponents(registry);
}

void RegisterGameAssetLoaders(AssetDatabase& assets) {
  RegisterTemplateLoader(assets);
  RegisterAudioClipLoader(assets);
}

}  // namespace tiedown
