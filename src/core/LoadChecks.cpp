#include "core/LoadChecks.h"

#include "platform/assets/ObjectBuilder.h"
#include "platform/assets/Template.h"
#include "platform/scene/Scene.h"

namespace tiedown {

bool RequireGiven(bool given, std::string_view field, std::string_view expected, LoadContext& context) {
  if (given) return true;
  LoadContext::Scope scope(context, field);
  context.Fail("expected " + std::string(expected) + ", got none");
  return false;
}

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

}  // namespace tiedown
