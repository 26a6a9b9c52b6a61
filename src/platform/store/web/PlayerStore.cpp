#include "platform/store/PlayerStore.h"

#include "platform/store/MemoryKeyValueStore.h"
#include "platform/store/web/IndexedDbKeyValueStore.h"

namespace tiedown {

// In the browser the data folder is the page's memory: the store lives in IndexedDB instead.
std::unique_ptr<IKeyValueStore> OpenPlayerStore(const std::filesystem::path&, Log& log) {
  return std::make_unique<IndexedDbKeyValueStore>(log);
}

// The tools that play a saved state in forked copies are desktop only, and the page has no
// store file to read: a browser run asking for one starts empty, as a first launch does.
std::unique_ptr<IKeyValueStore> ReadPlayerStoreIntoMemory(const std::filesystem::path&, Log& log) {
  log.Warning("A copy of the saved data cannot be read in the browser; starting empty");
  return std::make_unique<MemoryKeyValueStore>();
}

}  // namespace tiedown
