#include "platform/store/PlayerStore.h"

#include "platform/store/web/IndexedDbKeyValueStore.h"

namespace tiedown {

// In the browser the data folder is the page's memory: the store lives in IndexedDB instead.
std::unique_ptr<IKeyValueStore> OpenPlayerStore(const std::filesystem::path&, Log& log) {
  return std::make_unique<IndexedDbKeyValueStore>(log);
}

}  // namespace tiedown
