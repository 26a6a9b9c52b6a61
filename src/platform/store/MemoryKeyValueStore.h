#pragma once

#include <unordered_map>
#include <variant>

#include "platform/store/IKeyValueStore.h"

namespace tiedown {

/// A store that lives in memory only: for tests, and the fallback when the data folder
/// cannot be written.
class MemoryKeyValueStore final : public IKeyValueStore {
 public:
  using Value = std::variant<std::int32_t, std::string>;

  bool HasKey(const std::string& key) const override { return values_.contains(key); }
  std::optional<std::int32_t> GetInt(const std::string& key) const override;
  void SetInt(const std::string& key, std::int32_t value) override { values_[key] = value; }
  std::optional<std::string> GetString(const std::string& key) const override;
  void SetString(const std::string& key, const std::string& value) override { values_[key] = value; }
  void DeleteAll() override { values_.clear(); }

  std::size_t Size() const { return values_.size(); }

 private:
  std::unordered_map<std::string, Value> values_;
};

}  // namespace tiedown
