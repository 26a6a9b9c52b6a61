#pragma once

#include <memory>

#include "platform/assets/Asset.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Template.h"
#include "platform/base/Result.h"

namespace tiedown {

/// One authored level: the template of its set-up (ropes, lockers, cargo, fail zones).
/// Its file, "*.level.json", is `{"levelSetup": "<template path>"}`.
class Level final : public Asset {
 public:
  TemplateRef levelSetup;

  /// Parses the file of a request and loads the template it names.
  static Result<std::shared_ptr<Level>> LoadFile(const AssetDatabase::Request& request);
};

/// Lets `assets` load levels.
void RegisterLevelLoader(AssetDatabase& assets);

}  // namespace tiedown
