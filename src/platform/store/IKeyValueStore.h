#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tiedown {

/// The persistent store of integers and texts. A read gives the latest write, whether or not it
/// could be saved yet. What a power loss or a failing disk may take is each backend's to say.
/// A key holds one value: writing an integer under a text key replaces it.
class IKeyValueStore {
 public:
  virtual ~IKeyValueStore() = default;

  virtual bool HasKey(const std::string& key) const = 0;
  /// The stored integer, or nothing when the key is absent or holds a text.
  virtual std::optional<std::int32_t> GetInt(const std::string& key) const = 0;
  virtual void SetInt(const std::string& key, std::int32_t value) = 0;
  /// The stored text, or nothing when the key is absent or holds an integer.
  virtual std::optional<std::string> GetString(const std::string& key) const = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual void DeleteAll() = 0;
  /// Folds the write-ahead log into the main file (app pause, quit). A no-op where the
  /// backend has no log.
  virtual void Checkpoint() {}
  /// Called on the game's thread once a frame: the moment to retry failed saves and to finish
  /// saves put off. A no-op where the backend saves each write at once.
  virtual void SaveDue() {}
};

}  // namespace tiedown
