#pragma once

#include <string>

namespace tiedown {

/// Base of everything the asset database loads by path (templates, clips, ...).
class Asset {
 public:
  virtual ~Asset() = default;
  /// Path relative to the asset folder, as scene files name it.
  const std::string& AssetPath() const { return assetPath_; }

 private:
  friend class AssetDatabase;
  std::string assetPath_;
};

}  // namespace tiedown
