#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace tiedown::test {

/// The system's SQLite file layer with a disk of the test's making underneath, registered as
/// the default while it lives, so that any code opening a database goes through it.
///
/// - `diskFull`: every write and every growing truncate of a file fails with SQLITE_FULL, as
///   on a disk with no space left, until it is cleared.
/// - Power loss: the layer remembers, per file, what each write and truncate replaced since
///   that file was last synced. `CutPowerAfter(n)` makes the n-th write, truncate or sync from
///   then on the moment the power goes: it and everything after fail with an I/O error and
///   change nothing. `RestoreSynced()` then turns every file back to what it held at its last
///   sync, as a disk that lost its cache would, and deletes the shared-memory index, which does
///   not outlive a power loss. Creating and deleting files counts as synced at once. A sync is
///   only recorded, never passed to the real disk.
class DiskVfs {
 public:
  DiskVfs();
  ~DiskVfs();
  DiskVfs(const DiskVfs&) = delete;
  DiskVfs& operator=(const DiskVfs&) = delete;

  std::atomic<bool> diskFull = false;

  void CutPowerAfter(std::int64_t operations);
  bool PowerCut() const { return cut_.load(); }
  /// Writes, truncates and syncs seen since the layer was made.
  std::int64_t Operations() const { return operations_.load(); }
  std::int64_t Syncs() const { return syncs_.load(); }
  /// Writes and truncates of `path` since its last sync.
  std::size_t UnsyncedChanges(const std::string& path) const;
  /// Call with every connection closed.
  void RestoreSynced();

 private:
  struct File;
  struct Undo {
    std::int64_t offset;
    std::string bytes;  // what the range held, as far as the file reached
    std::int64_t sizeBefore;
  };

  static sqlite3_file* Real(sqlite3_file* f);
  static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* opened, int openFlags, int* outFlags);
  static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir);
  static int Write(sqlite3_file* f, const void* data, int n, sqlite3_int64 at);
  static int Truncate(sqlite3_file* f, sqlite3_int64 size);
  static int Sync(sqlite3_file* f, int flags);
  /// Counts one operation; false when the power is (now) off.
  bool PowerOn();
  void Remember(const std::string& path, sqlite3_file* real, std::int64_t offset, std::int64_t length);

  sqlite3_vfs* real_;
  sqlite3_vfs vfs_{};
  std::atomic<bool> cut_ = false;
  std::atomic<std::int64_t> operations_ = 0;
  std::atomic<std::int64_t> syncs_ = 0;
  std::atomic<std::int64_t> cutAt_ = -1;
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<Undo>> unsynced_;
  std::vector<std::string> indexFiles_;
};

}  // namespace tiedown::test
