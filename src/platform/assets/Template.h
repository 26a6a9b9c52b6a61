#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/assets/Asset.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Json.h"
#include "platform/base/Ref.h"
#include "platform/base/Result.h"

namespace tiedown {

class SceneObject;
class Scene;
class Transform;

/// An authored object tree (a level set-up, a pooled object) that is copied into the scene.
/// It is checked when it is loaded, so instantiating it cannot meet a format error.
/// Its document has one root object; "#id" references inside it are rewired to each copy.
class Template final : public Asset {
 public:
  /// Checks `document` against the registry (and the assets it names).
  static Result<std::shared_ptr<Template>> FromJson(Json document, std::string displayName, AssetDatabase& assets);
  /// Parses and checks the file of a request (the asset database's loader for templates).
  static Result<std::shared_ptr<Template>> LoadFile(const AssetDatabase::Request& request);
  ~Template() override;

  /// Name of the root object.
  const std::string& Name() const { return name_; }
  const std::string& DisplayName() const { return displayName_; }
  const Json& Document() const;
  AssetDatabase& Assets() const { return *assets_; }

 private:
  Template(Json document, std::string displayName, std::string name, AssetDatabase& assets);

  // Held by pointer so that this header only declares Json: the users of a template (pools,
  // levels, the audio manager) never read its document.
  std::unique_ptr<const Json> document_;
  std::string displayName_;
  std::string name_;
  AssetDatabase* assets_;
};

using TemplateRef = std::shared_ptr<const Template>;

/// A fresh copy of the template, as the last child of `parent` (or at the scene's root), at
/// the template's own local pose. The creation steps of its active components run inside the
/// call, in file order, after every field and reference is set.
Ref<SceneObject> Instantiate(Scene& scene, const Template& source, Transform* parent = nullptr);

/// Answers `test` on the root of a copy of `source`, built into a scene that never starts (no
/// creation step runs): what every copy the game makes will hold. For load-time checks.
bool CopyHolds(const Template& source, const std::function<bool(const SceneObject& root)>& test);

/// Lets `assets` load templates (".json" object trees).
void RegisterTemplateLoader(AssetDatabase& assets);

}  // namespace tiedown
