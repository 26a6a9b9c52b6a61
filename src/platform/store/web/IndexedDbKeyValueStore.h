#pragma once

#include <memory>
#include <string>

#include "platform/log/Log.h"
#include "platform/store/IKeyValueStore.h"
#include "platform/store/MemoryKeyValueStore.h"

namespace tiedown {

/// The player's store in the browser: the page reads every entry from IndexedDB before the
/// game starts (web/store.js), the store keeps them in memory for synchronous reads, and each
/// write goes back to IndexedDB at once as a transaction of its own, committed without
/// waiting for the page's task to end, so a tab closed right after a win keeps it.
///
/// When the browser refuses its storage, at the start or at a later write, the game says so
/// once (a warning, and a notice on the page) and plays on: reads keep giving the latest
/// writes for the rest of the session, and what was saved before stays in IndexedDB.
/// The log must outlive the store.
class IndexedDbKeyValueStore final : public IKeyValueStore {
 public:
  explicit IndexedDbKeyValueStore(Log& log);

  bool HasKey(const std::string& key) const override { return values_.HasKey(key); }
  std::optional<std::int32_t> GetInt(const std::string& key) const override { return values_.GetInt(key); }
  void SetInt(const std::string& key, std::int32_t value) override;
  std::optional<std::string> GetString(const std::string& key) const override { return values_.GetString(key); }
  void SetString(const std::string& key, const std::string& value) override;
  void DeleteAll() override;
  /// Says, once, that a write was refused.
  void SaveDue() override;

 private:
  void SayNotSaved(const std::string& why);

  Log& log_;
  MemoryKeyValueStore values_;
  bool said_ = false;
};

}  // namespace tiedown
