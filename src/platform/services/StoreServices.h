#pragma once

#include "platform/store/IKeyValueStore.h"
#include "platform/store/MemoryKeyValueStore.h"

namespace tiedown {

class Scene;

/// The player's store as a running game's services hold it (`Services` holds this part): the
/// in-memory store, and the one in use. Not copyable: `store` may point into this object.
struct StoreServices {
  StoreServices() = default;
  StoreServices(const StoreServices&) = delete;
  StoreServices& operator=(const StoreServices&) = delete;

  MemoryKeyValueStore memoryStore;
  /// The app points this at the SQLite store; tests keep the in-memory one or a temp file.
  IKeyValueStore* store = &memoryStore;
};

/// The store services a scene was built with. A scene built on bare `SceneServices` (a file
/// check) has none: reading them is a missing reference.
StoreServices& StoreServicesOf(const Scene& scene);

}  // namespace tiedown
