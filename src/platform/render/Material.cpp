/*
 * Keeps a material's named colours in a map and fills it from JSON. RegisterMaterialLoader gives
 * the asset database a callback into LoadFile, which walks the document, gathers problems in one
 * LoadContext and returns either the finished material or the first problem. Copy duplicates the
 * map, so a later SetColor on one material leaves the other alone.
 */
#include "platform/render/Material.h"

#include "platform/assets/FieldCodec.h"
#include "platform/assets/LoadContext.h"
#include "platform/assets/TextFile.h"

namespace tiedown {

Color Material::GetColor(const std::string& property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? Color{} : it->second;
}

std::shared_ptr<Material> Material::Copy() const {
  auto copy = std::make_shared<Material>();
  copy->colors_ = colors_;
  return copy;
}

Result<std::shared_ptr<Material>> Material::LoadFile(const AssetDatabase::Request& request) {
  auto document = ReadJsonFile(request.fullPath, request.displayName);
  if (!document) return Error{document.ErrorMessage()};
  const Json& json = document.Value();
  LoadContext context(request.displayName, request.assets.Registry(), &request.assets);
  auto material = std::make_shared<Material>();
  // Fail does not leave the function: the walk goes on past a bad key, and the verdict waits for
  // the check at the end.
  if (!json.is_object()) {
    context.Fail("expected an object {\"colors\": {...}}, got " + DescribeJson(json));
  } else {
    for (const auto& [key, value] : json.items()) {
      if (key.starts_with("$")) continue;  // "$comment" and the like are for people
      LoadContext::Scope keyScope(context, key);
      if (key != "colors") {
        context.Fail("unknown key \"" + key + "\"; a material holds \"colors\"");
      } else if (!value.is_object()) {
        context.Fail("expected an object of named colours, got " + DescribeJson(value));
      } else {
        for (const auto& [property, colour] : value.items()) {
          LoadContext::Scope propertyScope(context, property);
          Color c;
          FieldCodec<Color>::Read(colour, c, context);
          material->SetColor(property, c);
        }
      }
    }
  }
  // Drops a half-filled material. An empty object passes and gives a material with no properties.
  if (context.Failed()) return Error{context.FirstError()};
  return material;
}

void RegisterMaterialLoader(AssetDatabase& assets) {
  assets.RegisterLoader<Material>([](const AssetDatabase::Request& r) { return Material::LoadFile(r); });
}

}  // namespace tiedown
