#pragma once

#include <filesystem>
#include <string>

#include "platform/base/Result.h"

namespace tiedown {

class AssetDatabase;
class Scene;

/// Loads a scene file (same shape as a template, any number of root objects) into a scene
/// that has not started. The file is checked in full first: on any error nothing is added
/// and the result names the file, the JSON pointer and what was expected.
Result<void> LoadSceneFile(const std::string& relativePath, Scene& scene, AssetDatabase& assets);
/// LoadSceneFile for text already read; `displayName` names it in messages.
Result<void> LoadSceneText(const std::string& text, const std::string& displayName, Scene& scene,
                           AssetDatabase& assets);

}  // namespace tiedown
