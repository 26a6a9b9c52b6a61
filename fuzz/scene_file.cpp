// Scene, template and level text through the game's loaders, with the game's registry and the shipped
// asset folder (so asset paths in the input resolve as they do in the game).
#include <cstddef>
#include <cstdint>
#include <string>

#include "GameRegistry.h"
#include "gameplay/Level.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/assets/SceneFile.h"
#include "platform/services/Services.h"
#include "platform/assets/Template.h"
#include "platform/assets/TextFile.h"

namespace {

struct Loaders {
  Loaders() : assets(TIEDOWN_ASSET_DIR, registry) {
    tiedown::RegisterGameComponents(registry);
    tiedown::RegisterGameAssetLoaders(assets);
  }
  tiedown::ComponentRegistry registry;
  // Kept across inputs, as in the game: a template named twice is loaded once.
  tiedown::AssetDatabase assets;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Loaders* loaders = new Loaders();  // never destroyed: libFuzzer exits without unwinding
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    tiedown::Services services;
    tiedown::Scene scene(services);
    (void)tiedown::LoadSceneText(text, "fuzz.scene.json", scene, loaders->assets);
  }
  auto document = tiedown::ParseJson(text, "fuzz.template.json");
  if (document) {
    (void)tiedown::Level::FromJson(document.Value(), "fuzz.level.json", loaders->assets);
    (void)tiedown::Template::FromJson(std::move(document).Value(), "fuzz.template.json", loaders->assets);
  }
  return 0;
}
