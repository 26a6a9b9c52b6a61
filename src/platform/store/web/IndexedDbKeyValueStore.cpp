/*
 * Mirrors a key-value store held in memory to the store that the web page keeps in JavaScript. The
 * constructor copies the page's entries into memory, so the page must have filled its store by
 * then. Each later write changes memory first and is then handed to the page, with no result
 * coming back. Write problems are instead picked up by polling in `SaveDue`, and the player is
 * told of trouble at most once per object.
 */
#include "platform/store/web/IndexedDbKeyValueStore.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

namespace tiedown {
namespace {

// The page's store (web/store.js). Texts cross as UTF-8; a text handed back is malloc'd here
// and freed by the caller.
EM_JS(char*, StoreOpenProblem, (), {
  const p = Module.tiedownStore ? Module.tiedownStore.problem : "the page did not load its store";
  return p ? stringToNewUTF8(p) : 0;
});
EM_JS(char*, StoreWriteProblem, (), {
  const p = Module.tiedownStore && Module.tiedownStore.writeProblem;
  return p ? stringToNewUTF8(p) : 0;
});
// Takes a snapshot of the keys, so that an index names the same entry throughout the load. Call it
// before the other entry functions, which index into that snapshot. Without a page store the count
// is 0 and they are not reached.
EM_JS(int, StoreEntryCount, (), {
  Module.tiedownStoreKeys = Module.tiedownStore ? Array.from(Module.tiedownStore.values.keys()) : [];
  return Module.tiedownStoreKeys.length;
});
EM_JS(char*, StoreEntryKey, (int i), { return stringToNewUTF8(Module.tiedownStoreKeys[i]); });
// 1: an integer, 2: a text.
EM_JS(int, StoreEntryKind, (int i), {
  const v = Module.tiedownStore.values.get(Module.tiedownStoreKeys[i]);
  return typeof v === "string" ? 2 : 1;
});
// `| 0` forces a JavaScript number into 32 bits: 2.7 becomes 2, and 4294967297 becomes 1.
EM_JS(int, StoreEntryInt, (int i), { return Module.tiedownStore.values.get(Module.tiedownStoreKeys[i]) | 0; });
EM_JS(char*, StoreEntryText, (int i), {
  return stringToNewUTF8(Module.tiedownStore.values.get(Module.tiedownStoreKeys[i]));
});
EM_JS(void, StorePutInt, (const char* key, int value), {
  if (Module.tiedownStore) Module.tiedownStore.put(UTF8ToString(key), value);
});
EM_JS(void, StorePutText, (const char* key, const char* value), {
  if (Module.tiedownStore) Module.tiedownStore.put(UTF8ToString(key), UTF8ToString(value));
});
EM_JS(void, StoreClear, (), {
  if (Module.tiedownStore) Module.tiedownStore.clear();
});
EM_JS(void, ShowPageNotice, (const char* text), {
  if (Module.showNotice) Module.showNotice(UTF8ToString(text));
});

// Takes ownership of `text` and frees it; null gives an empty string.
std::string TakeText(char* text) {
  std::string copy = text ? text : "";
  std::free(text);
  return copy;
}

}  // namespace

IndexedDbKeyValueStore::IndexedDbKeyValueStore(Log& log) : log_(log) {
  const int count = StoreEntryCount();
  for (int i = 0; i < count; ++i) {
    const std::string key = TakeText(StoreEntryKey(i));
    if (StoreEntryKind(i) == 2) values_.SetString(key, TakeText(StoreEntryText(i)));
    else values_.SetInt(key, StoreEntryInt(i));
  }
  if (char* problem = StoreOpenProblem()) SayNotSaved(TakeText(problem));
  else log_.Info("Player store: the browser's IndexedDB (" + std::to_string(count) + " entries)");
}

void IndexedDbKeyValueStore::SetInt(const std::string& key, std::int32_t value) {
  values_.SetInt(key, value);
  StorePutInt(key.c_str(), value);
}

void IndexedDbKeyValueStore::SetString(const std::string& key, const std::string& value) {
  values_.SetString(key, value);
  StorePutText(key.c_str(), value.c_str());
}

void IndexedDbKeyValueStore::DeleteAll() {
  values_.DeleteAll();
  StoreClear();
}

void IndexedDbKeyValueStore::SaveDue() {
  // Once the notice is out, this skips the call into JavaScript and the string it may allocate.
  if (said_) return;
  if (char* problem = StoreWriteProblem()) SayNotSaved(TakeText(problem));
}

void IndexedDbKeyValueStore::SayNotSaved(const std::string& why) {
  if (said_) return;
  // Set by a failed open too, so a later write problem adds no second notice.
  said_ = true;
  log_.Warning("The browser's storage cannot be used (" + why + "); progress will not be saved this session.");
  ShowPageNotice("Progress can't be saved in this browser right now; the game plays on.");
}

}  // namespace tiedown
