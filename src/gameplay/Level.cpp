#include "gameplay/Level.h"

#include "core/LoadChecks.h"
#include "gameplay/RopeUnit.h"
#include "platform/assets/FieldCodec.h"
#include "platform/assets/LoadContext.h"
#include "platform/assets/TextFile.h"

namespace tiedown {

Result<std::shared_ptr<Level>> Level::LoadFile(const AssetDatabase::Request& request) {
  auto document = ReadJsonFile(request.fullPath, request.displayName);
  if (!document) return Error{document.ErrorMessage()};
  return FromJson(document.Value(), request.displayName, request.assets);
}

Result<std::shared_ptr<Level>> Level::FromJson(const Json& json, const std::string& displayName, AssetDatabase& assets) {
  LoadContext context(displayName, assets.Registry(), &assets);
  auto level = std::make_shared<Level>();
  if (!json.is_object()) {
    context.Fail("expected an object {\"levelSetup\": \"<template path>\"}, got " + DescribeJson(json));
  } else {
    for (const auto& [key, value] : json.items()) {
      if (key.starts_with("$")) continue;  // "$comment" and the like are for people
      LoadContext::Scope keyScope(context, key);
      if (key == "levelSetup") {
        FieldCodec<TemplateRef>::Read(value, level->levelSetup, context);
      } else if (key == "winningAssignment") {
        FieldCodec<std::vector<int>>::Read(value, level->winningAssignment, context);
      } else {
        context.Fail("unknown key \"" + key + "\"; a level holds \"levelSetup\" and \"winningAssignment\"");
      }
    }
    // A level without a set-up could only fail later, on the Home that picks it.
    if (!context.Failed() && !level->levelSetup) context.Fail("missing \"levelSetup\" (a template path)");
    // An attempt starts at the first pick-up of a rope: a set-up without one could be neither
    // won nor lost, and level 1's hint would have nothing to point at.
    if (!context.Failed() && !CopyHolds(*level->levelSetup, [](const SceneObject& root) {
          return !root.FindAllInSubtree<RopeUnit>(SubtreeSearch::ActiveOnly).empty();
        })) {
      LoadContext::Scope scope(context, "levelSetup");
      context.Fail("expected a set-up with a rope unit (a RopeUnit on an active object), " +
                   level->levelSetup->DisplayName() + " has none");
    }
  }
  if (context.Failed()) return Error{context.FirstError()};
  return level;
}

void RegisterLevelLoader(AssetDatabase& assets) {
  assets.RegisterLoader<Level>([](const AssetDatabase::Request& r) { return Level::LoadFile(r); });
}

}  // namespace tiedown
