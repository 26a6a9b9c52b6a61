/*
 * Turns scene JSON into scene objects in two passes over one parsed document: the first builds
 * into a throwaway scene to collect errors, the second into the caller's scene. LoadSceneFile only
 * reads the text and hands it to LoadSceneText, so both entry points share the same checks and
 * error format.
 */
#include "platform/assets/SceneFile.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/internal/ObjectBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/assets/TextFile.h"

namespace tiedown {

Result<void> LoadSceneFile(const std::string& relativePath, Scene& scene, AssetDatabase& assets) {
  const std::string display = assets.DisplayName(relativePath);
  auto text = ReadTextFile(assets.Root() / relativePath, display);
  if (!text) return Error{text.ErrorMessage()};
  return LoadSceneText(text.Value(), display, scene, assets);
}

Result<void> LoadSceneText(const std::string& text, const std::string& display, Scene& scene,
                           AssetDatabase& assets) {
  auto document = ParseJson(text, display);
  if (!document) return Error{document.ErrorMessage()};

  {
    // Dry run first so that a broken file adds nothing to the real scene.
    SceneServices scratchServices;
    Scene scratch(scratchServices);
    LoadContext check(display, assets.Registry(), &assets);
    Scene::CreationBatch batch(scratch);
    BuildObjects(document.Value(), scratch, nullptr, check);
    batch.Close();
    if (check.Failed()) return Error{check.FirstError()};
  }
  // A second context, so that warnings are logged from this pass only; those gathered by the dry
  // run go away with `check`.
  LoadContext context(display, assets.Registry(), &assets);
  Scene::CreationBatch batch(scene);
  BuildObjects(document.Value(), scene, nullptr, context);
  batch.Close();
  for (const std::string& w : context.Warnings()) scene.GetLog().Warning(w);
  scene.SetRegistry(&assets.Registry());
  return {};
}

}  // namespace tiedown
