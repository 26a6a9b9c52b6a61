/*
 * Keeps a checked JSON document and replays it through BuildObjects whenever objects are needed.
 * FromJson builds it once in a scratch scene to find errors and the root's name, Instantiate
 * builds it into a real scene, and CopyHolds builds it into another scratch scene to answer a
 * question about it. Each build gets its own LoadContext, made from the template's display name
 * and asset database, so the database must outlive the template.
 */
#include "platform/assets/Template.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/log/Log.h"
#include "platform/assets/internal/ObjectBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/assets/TextFile.h"

namespace tiedown {

Template::Template(Json document, std::string displayName, std::string name, AssetDatabase& assets)
    : document_(std::make_unique<const Json>(std::move(document))),
      displayName_(std::move(displayName)),
      name_(std::move(name)),
      assets_(&assets) {}

Template::~Template() = default;

const Json& Template::Document() const { return *document_; }

Result<std::shared_ptr<Template>> Template::FromJson(Json document, std::string displayName, AssetDatabase& assets) {
  // Built once into a scene that never starts, so every error shows at load time and no
  // creation step runs.
  SceneServices scratchServices;
  Scene scratch(scratchServices);
  LoadContext context(displayName, assets.Registry(), &assets);
  std::vector<SceneObject*> roots;
  {
    Scene::CreationBatch batch(scratch);
    roots = BuildObjects(document, scratch, nullptr, context);
    batch.Close();
  }
  if (context.Failed()) return Error{context.FirstError()};
  // An `objects` list with two parentless entries is refused with "found 2", an empty one with
  // "found 0". Instantiate and CopyHolds rely on this when they use `roots[0]`.
  if (roots.size() != 1)
    return Error{displayName + ": /objects: a template has exactly one root object, found " +
                 std::to_string(roots.size())};
  if (Log* log = assets.GetLog())
    for (const std::string& w : context.Warnings()) log->Warning(w);
  // Copied out now because the root belongs to `scratch`, which is gone once this function
  // returns.
  std::string name = roots[0]->Name();
  return std::shared_ptr<Template>(new Template(std::move(document), std::move(displayName), std::move(name), assets));
}

Result<std::shared_ptr<Template>> Template::LoadFile(const AssetDatabase::Request& request) {
  auto document = ReadJsonFile(request.fullPath, request.displayName);
  if (!document) return Error{document.ErrorMessage()};
  return FromJson(std::move(document).Value(), request.displayName, request.assets);
}

Ref<SceneObject> Instantiate(Scene& scene, const Template& source, Transform* parent) {
  std::vector<SceneObject*> roots;
  LoadContext context(source.DisplayName(), source.Assets().Registry(), &source.Assets());
  {
    Scene::CreationBatch batch(scene);
    roots = BuildObjects(source.Document(), scene, parent, context);
    // The emptiness test also guards `roots[0]` at the end of the function.
    if (context.Failed() || roots.empty()) {
      // Only when an asset the template names changed since it was checked.
      scene.GetLog().Error("cannot instantiate " + source.DisplayName() + ": " + context.FirstError());
      // The roots are deactivated and handed to Destroy while the batch is still open, so that
      // closing it does not meet them as active objects. Only roots are listed because
      // BuildObjects returns no others.
      for (SceneObject* o : roots) {
        o->SetActive(false);
        scene.Destroy(*o);
      }
      batch.Close();
      return {};
    }
    batch.Close();
  }
  return RefTo(*roots[0]);
}

// The root given to `test` lives in `scratch` and dies on return, so `test` must not keep a
// pointer or reference to it. If the build fails or does not give one root, the answer is false
// and `test` is not called.
bool CopyHolds(const Template& source, const std::function<bool(const SceneObject& root)>& test) {
  SceneServices scratchServices;
  Scene scratch(scratchServices);
  LoadContext context(source.DisplayName(), source.Assets().Registry(), &source.Assets());
  Scene::CreationBatch batch(scratch);
  const std::vector<SceneObject*> roots = BuildObjects(source.Document(), scratch, nullptr, context);
  batch.Close();
  // The template was checked when it loaded: a failure here means it has no copy to look at.
  return !context.Failed() && roots.size() == 1 && test(*roots[0]);
}

void RegisterTemplateLoader(AssetDatabase& assets) {
  assets.RegisterLoader<Template>([](const AssetDatabase::Request& r) { return Template::LoadFile(r); });
}

}  // namespace tiedown
