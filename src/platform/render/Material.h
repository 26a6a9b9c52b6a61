#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/assets/Asset.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/base/Result.h"
#include "platform/math/Color.h"

namespace tiedown {

/// How a surface is drawn: named colour properties, of which "_Color" is the base colour.
///
/// A material loaded from a file is shared by every renderer that names it, so changing it
/// changes them all; `Copy` makes a new one (not in the asset database) for a change that
/// must stay local, as a rope's own colour does.
class Material final : public Asset {
 public:
  static constexpr const char* kColor = "_Color";

  /// White when the property was never set.
  Color GetColor(const std::string& property = kColor) const;
  void SetColor(const std::string& property, Color color) { colors_[property] = color; }
  void SetColor(Color color) { SetColor(kColor, color); }
  bool HasProperty(const std::string& property) const { return colors_.contains(property); }

  std::shared_ptr<Material> Copy() const;

  /// `{"colors": {"_Color": [r, g, b, a], ...}}`; errors name the file and the JSON path.
  static Result<std::shared_ptr<Material>> LoadFile(const AssetDatabase::Request& request);

 private:
  std::map<std::string, Color> colors_;
};

/// Lets `assets` load materials (".material.json" files).
void RegisterMaterialLoader(AssetDatabase& assets);

}  // namespace tiedown
