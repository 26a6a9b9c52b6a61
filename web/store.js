// The player's store as the page keeps it: every entry read from IndexedDB before the game
// starts, so that the game's reads are synchronous, and every write put straight back as a
// transaction of its own. A browser that refuses storage (private windows, a blocked site,
// a full disk) leaves the store in memory with the reason, which the game says once.
Module.tiedownStore = (function () {
  const kDatabase = "tiedown";
  const kTable = "prefs";
  // A database that never answers (another tab holding an old version open) must not keep
  // the game from starting.
  const kOpenTimeoutMs = 5000;
  const store = { values: new Map(), db: null, problem: null, writeProblem: null };

  function describe(error) {
    return error && (error.name || error.message) ? [error.name, error.message].filter(Boolean).join(": ") : String(error);
  }

  store.open = function () {
    return new Promise((resolve) => {
      let settled = false;
      const finish = (problem) => {
        if (settled) return;
        settled = true;
        if (problem) {
          store.problem = problem;
          store.db = null;
        }
        resolve();
      };
      setTimeout(() => finish("the browser's storage did not answer"), kOpenTimeoutMs);
      let request;
      try {
        if (typeof indexedDB === "undefined") return finish("this browser has no IndexedDB");
        request = indexedDB.open(kDatabase, 1);
      } catch (e) {
        return finish("the browser refused its storage (" + describe(e) + ")");
      }
      request.onupgradeneeded = () => request.result.createObjectStore(kTable);
      request.onblocked = () => finish("the browser's storage is held by another tab");
      request.onerror = () => finish("the browser refused its storage (" + describe(request.error) + ")");
      request.onsuccess = () => {
        const db = request.result;
        try {
          const cursor = db.transaction(kTable, "readonly").objectStore(kTable).openCursor();
          cursor.onsuccess = () => {
            const at = cursor.result;
            if (!at) {
              store.db = db;
              return finish(null);
            }
            if (typeof at.key === "string" && (typeof at.value === "string" || Number.isInteger(at.value)))
              store.values.set(at.key, at.value);
            at.continue();
          };
          cursor.onerror = () => finish("the saved progress could not be read (" + describe(cursor.error) + ")");
        } catch (e) {
          finish("the saved progress could not be read (" + describe(e) + ")");
        }
      };
    });
  };

  function write(change) {
    if (!store.db) return;
    try {
      // Strict durability and an explicit commit: a tab closed right after a win keeps it.
      const tx = store.db.transaction(kTable, "readwrite", { durability: "strict" });
      change(tx.objectStore(kTable));
      const failed = () => { store.writeProblem = store.writeProblem || describe(tx.error || "aborted"); };
      tx.onerror = failed;
      tx.onabort = failed;
      if (tx.commit) tx.commit();
    } catch (e) {
      store.writeProblem = store.writeProblem || describe(e);
    }
  }

  store.put = function (key, value) {
    store.values.set(key, value);
    write((table) => table.put(value, key));
  };
  store.clear = function () {
    store.values.clear();
    write((table) => table.clear());
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    addRunDependency("tiedown-store");
    store.open().then(() => removeRunDependency("tiedown-store"));
  });
  return store;
})();
