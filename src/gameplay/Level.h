#pragma once

#include <memory>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Json.h"
#include "platform/assets/Template.h"
#include "platform/base/Result.h"

namespace tiedown {

/// One authored level: the template of its set-up (ropes, lockers, cargo, its ride) and one way
/// to win it. Its file, "*.level.json", is
/// `{"levelSetup": "<template path>", "winningAssignment": [locker or -1, ...]}`.
class Level final : public Asset {
 public:
  TemplateRef levelSetup;
  /// A proven win, kept with the level so a test can replay it: for each rope unit of the
  /// set-up in hierarchy order, the free locker (in hierarchy order) it is tied to, or -1 for
  /// a rope left alone. Optional; the level checker records what it found.
  std::vector<int> winningAssignment;

  /// Parses the file of a request and loads the template it names.
  static Result<std::shared_ptr<Level>> LoadFile(const AssetDatabase::Request& request);
  /// The same from parsed JSON; errors start with `displayName` and the JSON path.
  static Result<std::shared_ptr<Level>> FromJson(const Json& json, const std::string& displayName, AssetDatabase& assets);
};

/// Lets `assets` load levels.
void RegisterLevelLoader(AssetDatabase& assets);

}  // namespace tiedown
