/*
 * Builds, at compile time, a complete sqlite3_io_methods table whose entries hand each call to the
 * file that RealOf finds behind the shim's own. Because RealOf is a template argument, the lambdas
 * need no captures and so convert to the plain function pointers SQLite expects. A shim copies the
 * table, as DiskVfs does, overwrites some entries and points its files at the result.
 */
#pragma once

#include <sqlite3.h>

namespace tiedown::test {

/// The file methods of a SQLite VFS shim that passes every call on to the real file behind its
/// own (`RealOf`): a shim starts from these and replaces only the calls it changes.
template <sqlite3_file* (*RealOf)(sqlite3_file*)>
constexpr sqlite3_io_methods ForwardingIoMethods() {
  // Values are positional, so they must keep the field order of sqlite3_io_methods. The leading
  // version 3 tells SQLite that the shared-memory and fetch entries are present.
  return {
      3,
      [](sqlite3_file* f) { return RealOf(f)->pMethods->xClose(RealOf(f)); },
      [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return RealOf(f)->pMethods->xRead(RealOf(f), p, n, at); },
      [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
        // The real file is both the source of the method and its argument, because its methods
        // expect their own file structure, not the shim's.
        return RealOf(f)->pMethods->xWrite(RealOf(f), p, n, at);
      },
      [](sqlite3_file* f, sqlite3_int64 size) { return RealOf(f)->pMethods->xTruncate(RealOf(f), size); },
      [](sqlite3_file* f, int flags) { return RealOf(f)->pMethods->xSync(RealOf(f), flags); },
      [](sqlite3_file* f, sqlite3_int64* size) { return RealOf(f)->pMethods->xFileSize(RealOf(f), size); },
      [](sqlite3_file* f, int level) { return RealOf(f)->pMethods->xLock(RealOf(f), level); },
      [](sqlite3_file* f, int level) { return RealOf(f)->pMethods->xUnlock(RealOf(f), level); },
      [](sqlite3_file* f, int* out) { return RealOf(f)->pMethods->xCheckReservedLock(RealOf(f), out); },
      [](sqlite3_file* f, int op, void* arg) { return RealOf(f)->pMethods->xFileControl(RealOf(f), op, arg); },
      [](sqlite3_file* f) { return RealOf(f)->pMethods->xSectorSize(RealOf(f)); },
      [](sqlite3_file* f) { return RealOf(f)->pMethods->xDeviceCharacteristics(RealOf(f)); },
      [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return RealOf(f)->pMethods->xShmMap(RealOf(f), page, size, extend, out);
      },
      [](sqlite3_file* f, int at, int n, int flags) { return RealOf(f)->pMethods->xShmLock(RealOf(f), at, n, flags); },
      [](sqlite3_file* f) { RealOf(f)->pMethods->xShmBarrier(RealOf(f)); },
      [](sqlite3_file* f, int deleteIt) { return RealOf(f)->pMethods->xShmUnmap(RealOf(f), deleteIt); },
      [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        return RealOf(f)->pMethods->xFetch(RealOf(f), at, n, out);
      },
      [](sqlite3_file* f, sqlite3_int64 at, void* p) { return RealOf(f)->pMethods->xUnfetch(RealOf(f), at, p); },
  };
}

}  // namespace tiedown::test
