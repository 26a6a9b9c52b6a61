/*
 * Serves assets from a cache or through the loader registered for their type. Loaders receive the
 * database itself, so one asset may load others and re-enter LoadAny.
 */
#include "platform/assets/AssetDatabase.h"

namespace tiedown {

AssetDatabase::AssetDatabase(std::filesystem::path root, const ComponentRegistry& registry)
    : root_(std::move(root)), registry_(registry) {}

std::string AssetDatabase::DisplayName(const std::string& relativePath) const {
  std::string folder = root_.filename().string();
  // A root with a trailing slash, such as "data/assets/", has an empty filename; its parent path
  // still ends in "assets".
  if (folder.empty()) folder = root_.parent_path().filename().string();
  return (std::filesystem::path(folder) / relativePath).generic_string();
}

Result<std::shared_ptr<Asset>> AssetDatabase::LoadAny(std::type_index type, const std::string& relativePath) {
  // The type is part of the key, so one path can hold an asset of each type.
  auto key = std::make_pair(type, relativePath);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;

  std::filesystem::path rel(relativePath);
  bool escapes = rel.empty() || rel.is_absolute();
  for (const auto& part : rel)
    if (part == "..") escapes = true;
  if (escapes) return Error{"asset path \"" + relativePath + "\" must be relative to the asset folder, without \"..\""};

  auto loader = loaders_.find(type);
  if (loader == loaders_.end()) return Error{"no loader for assets of this kind (\"" + relativePath + "\")"};
  if (loading_.contains(key)) return Error{"\"" + relativePath + "\" refers back to itself through its assets"};

  loading_.insert(key);
  auto loaded = loader->second(Request{root_ / rel, DisplayName(relativePath), relativePath, *this});
  // Removed before the result is checked, so a failed load, which is not cached, can be tried
  // again.
  loading_.erase(key);
  if (!loaded) return loaded;
  loaded.Value()->assetPath_ = relativePath;
  cache_[key] = loaded.Value();
  return loaded;
}

}  // namespace tiedown
