#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <utility>

#include "platform/assets/Asset.h"
#include "platform/base/Result.h"

namespace tiedown {

class ComponentRegistry;
class Log;

/// Loads authored assets by path relative to the asset folder, once each: a second request
/// for the same path returns the same object, which is what makes a template's identity
/// usable as a key (the object pool keys its units by it).
///
/// Paths must stay inside the asset folder: absolute paths and ".." are refused.
class AssetDatabase {
 public:
  struct Request {
    std::filesystem::path fullPath;
    /// "assets/levels/level_01.json": how messages name the file.
    std::string displayName;
    std::string relativePath;
    AssetDatabase& assets;
  };
  template <class T>
  using Loader = std::function<Result<std::shared_ptr<T>>(const Request&)>;

  /// Knows no kind of asset until its loader is registered: each kind's module offers one
  /// (`RegisterTemplateLoader`, `RegisterAudioClipLoader`), and the composition root picks.
  AssetDatabase(std::filesystem::path root, const ComponentRegistry& registry);

  const std::filesystem::path& Root() const { return root_; }
  const ComponentRegistry& Registry() const { return registry_; }
  /// Where load warnings go (an enumeration value that names no member, ...); may be null.
  Log* GetLog() const { return log_; }
  void SetLog(Log* log) { log_ = log; }
  std::string DisplayName(const std::string& relativePath) const;

  template <class T>
  void RegisterLoader(Loader<T> loader) {
    loaders_[typeid(T)] = [loader = std::move(loader)](const Request& r) -> Result<std::shared_ptr<Asset>> {
      auto loaded = loader(r);
      if (!loaded) return Error{loaded.ErrorMessage()};
      return std::shared_ptr<Asset>(std::move(loaded).Value());
    };
  }

  /// The asset at `relativePath`, loading it on first use.
  template <class T>
  Result<std::shared_ptr<T>> Load(const std::string& relativePath) {
    static_assert(std::is_base_of_v<Asset, T>, "assets derive from Asset");
    auto any = LoadAny(typeid(T), relativePath);
    if (!any) return Error{any.ErrorMessage()};
    return std::static_pointer_cast<T>(std::move(any).Value());
  }

  /// Puts an asset made in code under a path (tests, generated content).
  template <class T>
  void Add(const std::string& relativePath, std::shared_ptr<T> asset) {
    asset->assetPath_ = relativePath;
    cache_[{typeid(T), relativePath}] = std::move(asset);
  }

 private:
  using AnyLoader = std::function<Result<std::shared_ptr<Asset>>(const Request&)>;
  Result<std::shared_ptr<Asset>> LoadAny(std::type_index type, const std::string& relativePath);

  std::filesystem::path root_;
  const ComponentRegistry& registry_;
  Log* log_ = nullptr;
  std::map<std::type_index, AnyLoader> loaders_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache_;
  std::set<std::pair<std::type_index, std::string>> loading_;
};

}  // namespace tiedown
