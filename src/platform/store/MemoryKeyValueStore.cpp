/*
 * Looks a key up once and answers only when the variant holds the requested type.
 */
#include "platform/store/MemoryKeyValueStore.h"

namespace tiedown {

std::optional<std::int32_t> MemoryKeyValueStore::GetInt(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  // After SetString("Coins", "5") this gives nothing: texts are not parsed.
  if (const auto* v = std::get_if<std::int32_t>(&it->second)) return *v;
  return std::nullopt;
}

std::optional<std::string> MemoryKeyValueStore::GetString(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  // Copied out, so later writes leave the caller's text alone.
  if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::nullopt;
}

}  // namespace tiedown
