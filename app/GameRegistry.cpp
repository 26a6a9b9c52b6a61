/*
 * Fills the component registry and the asset database that the caller passes in by handing each to
 * one registration function per module, and keeps no state of its own.
 */
#include "GameRegistry.h"

#include "audio/AudioComponents.h"
#include "core/CoreComponents.h"
#include "data/DataComponents.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/Level.h"
#include "monetisation/MonetisationComponents.h"
#include "motion/MotionComponents.h"
#include "platform/assets/Template.h"
#include "platform/audio/WavFile.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/Material.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/UiWidgetComponents.h"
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
  // These three come from the platform's folders rather than the game's, and share the one
  // registry so that a scene file can name both sorts.
  RegisterPhysicsComponents(registry);
  RegisterRenderComponents(registry);
  RegisterUiWidgetComponents(registry);
  RegisterMonetisationComponents(registry);
}

// Covers materials, levels and UI assets besides templates and audio clips; a new kind of asset
// needs its loader added here.
void RegisterGameAssetLoaders(AssetDatabase& assets) {
  RegisterTemplateLoader(assets);
  RegisterAudioClipLoader(assets);
  RegisterMaterialLoader(assets);
  RegisterLevelLoader(assets);
  RegisterUiAssetLoaders(assets);
}

}  // namespace tiedown
