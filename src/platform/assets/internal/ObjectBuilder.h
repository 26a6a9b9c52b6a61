#pragma once

#include <vector>

#include "platform/assets/FieldCodec.h"

namespace tiedown {

class Scene;
class Transform;

/// Builds the objects of one scene or template document into a scene:
/// `{"objects": [{"id", "name", "tag", "active", "parent": "#id", "rect", "position",
/// "rotation" (Euler degrees), "scale", "anchoredPosition", "sizeDelta",
/// "components": [{"type": "Name", field: value, ...}]}]}`.
/// Positions are local to the parent; children keep file order. Objects without a parent go
/// under `parent` (or the scene root). On failure `context` holds the message and the built
/// objects are left for the caller to discard; call it inside a creation batch.
/// Returns the objects without a parent in the file, in file order.
std::vector<SceneObject*> BuildObjects(const Json& document, Scene& scene, Transform* parent, LoadContext& context);

}  // namespace tiedown
