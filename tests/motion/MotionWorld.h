#pragma once

#include <string>

#include "TestWorld.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Template.h"

namespace tiedown::test {

/// A running game with the core's and motion's types registered and the repository's asset
/// folder, for tests that spawn templates. The core managers come first, as in the game scene.
class MotionWorld {
 public:
  static constexpr float kDt = 0.1f;

  MotionWorld();

  /// A template made from `json` and put in the asset database under `path`, so that other
  /// templates can name it.
  TemplateRef AddTemplate(const std::string& path, const std::string& json);
  /// A template of the asset folder.
  TemplateRef LoadTemplate(const std::string& path);

  ComponentRegistry registry;
  AssetDatabase assets;
  TestWorld world;
};

}  // namespace tiedown::test
