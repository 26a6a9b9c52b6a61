/*
 * Puts a layer between SQLite and the real file system that can refuse writes and simulate a power
 * loss. SQLite reaches it as the default VFS: each file it opens is wrapped, and writes,
 * truncates, syncs and deletes first pass PowerOn, which counts them and decides whether they may
 * happen. Changes that pass leave an undo record under the file's path, a sync or delete drops
 * those records, and RestoreSynced replays what is left. Reads, locks and shared memory go
 * straight through.
 */
#include "DiskVfs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "ForwardingIoMethods.h"

namespace tiedown::test {

// Ours first (SQLite calls through its methods), the real file right behind it.
struct DiskVfs::File {
  // Has to stay the first member, since SQLite's pointer to it is cast back to the whole File.
  sqlite3_file base;
  DiskVfs* owner;
  // SQLite keeps the name valid until the file is closed; null for a temporary file, which
  // nothing needs back after a power loss.
  const char* path;
  sqlite3_file* real;
};

sqlite3_file* DiskVfs::Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

DiskVfs::DiskVfs() : real_(sqlite3_vfs_find(nullptr)) {
  // Starting from a copy keeps the system's own handling of what isn't replaced here, such as path
  // and existence checks.
  vfs_ = *real_;
  vfs_.zName = "tiedown-test-disk";
  // SQLite allocates this many bytes per open file, so one block has room for File and for the
  // real file that Open places after it.
  vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
  vfs_.pAppData = this;
  vfs_.xOpen = &Open;
  vfs_.xDelete = &Delete;
  if (sqlite3_vfs_register(&vfs_, 1) != SQLITE_OK) throw std::runtime_error("cannot register the test VFS");
}

DiskVfs::~DiskVfs() { sqlite3_vfs_unregister(&vfs_); }

// With 7 operations counted, a call with 3 sets the cut at 10: operations 8 and 9 succeed and 10
// fails.
void DiskVfs::CutPowerAfter(std::int64_t operations) { cutAt_ = operations_.load() + operations; }

std::size_t DiskVfs::UnsyncedChanges(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = unsynced_.find(path);
  return it == unsynced_.end() ? 0 : it->second.size();
}

bool DiskVfs::PowerOn() {
  const std::int64_t n = ++operations_;
  if (cut_) return false;
  const std::int64_t at = cutAt_.load();
  if (at >= 0 && n >= at) {
    cut_ = true;
    return false;
  }
  return true;
}

// Must run before the change, while the old bytes can still be read. A 100-byte write at 4050 in a
// 4096-byte file saves 46 bytes; one at 4096 saves none, and the recorded size alone undoes it.
void DiskVfs::Remember(const std::string& path, sqlite3_file* real, std::int64_t offset, std::int64_t length) {
  sqlite3_int64 size = 0;
  real->pMethods->xFileSize(real, &size);
  Undo undo{offset, {}, size};
  if (offset < size) {
    undo.bytes.resize(static_cast<std::size_t>(std::min<std::int64_t>(length, size - offset)));
    real->pMethods->xRead(real, undo.bytes.data(), static_cast<int>(undo.bytes.size()), offset);
  }
  std::lock_guard lock(mutex_);
  unsynced_[path].push_back(std::move(undo));
}

void DiskVfs::RestoreSynced() {
  std::lock_guard lock(mutex_);
  for (auto& [path, undos] : unsynced_) {
    const int fd = ::open(path.c_str(), O_RDWR);
    if (fd < 0) continue;
    // Newest first, each back to what it replaced, so the file ends as it was at its last sync.
    for (auto it = undos.rbegin(); it != undos.rend(); ++it) {
      if (!it->bytes.empty() &&
          ::pwrite(fd, it->bytes.data(), it->bytes.size(), it->offset) != static_cast<ssize_t>(it->bytes.size()))
        throw std::runtime_error("cannot restore " + path);
      // Cuts off what a write appended, or brings back the length a truncate took away.
      if (::ftruncate(fd, it->sizeBefore) != 0) throw std::runtime_error("cannot restore the size of " + path);
    }
    ::close(fd);
  }
  unsynced_.clear();
  for (const std::string& index : indexFiles_) std::remove(index.c_str());
}

int DiskVfs::Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* opened, int openFlags, int* outFlags) {
  auto& self = *static_cast<DiskVfs*>(vfs->pAppData);
  auto* file = reinterpret_cast<File*>(opened);
  file->base.pMethods = nullptr;  // SQLite closes only what opened
  file->owner = &self;
  file->path = name;
  file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(opened) + sizeof(File));
  const int rc = self.real_->xOpen(self.real_, name, file->real, openFlags, outFlags);
  if (rc != SQLITE_OK) return rc;
  if (name && (openFlags & SQLITE_OPEN_MAIN_DB)) {
    std::lock_guard lock(self.mutex_);
    self.indexFiles_.push_back(std::string(name) + "-shm");
  }
  static constexpr sqlite3_io_methods kMethods = [] {
    sqlite3_io_methods methods = ForwardingIoMethods<&DiskVfs::Real>();
    methods.xWrite = &DiskVfs::Write;
    methods.xTruncate = &DiskVfs::Truncate;
    methods.xSync = &DiskVfs::Sync;
    return methods;
  }();
  file->base.pMethods = &kMethods;
  return SQLITE_OK;
}

int DiskVfs::Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
  auto& self = *static_cast<DiskVfs*>(vfs->pAppData);
  if (!self.PowerOn()) return SQLITE_IOERR_DELETE;
  {
    // Forgets the undo records first, so a new file under the same name isn't restored with the
    // old one's bytes.
    std::lock_guard lock(self.mutex_);
    self.unsynced_.erase(name);
  }
  return self.real_->xDelete(self.real_, name, syncDir);
}

int DiskVfs::Write(sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
  auto* file = reinterpret_cast<File*>(f);
  DiskVfs& self = *file->owner;
  if (!self.PowerOn()) return SQLITE_IOERR_WRITE;
  // Checked before Remember, so a refused write leaves no undo record, though PowerOn has already
  // counted it.
  if (self.diskFull) return SQLITE_FULL;
  if (file->path) self.Remember(file->path, file->real, at, n);
  return file->real->pMethods->xWrite(file->real, data, n, at);
}

int DiskVfs::Truncate(sqlite3_file* f, sqlite3_int64 size) {
  auto* file = reinterpret_cast<File*>(f);
  DiskVfs& self = *file->owner;
  if (!self.PowerOn()) return SQLITE_IOERR_TRUNCATE;
  sqlite3_int64 before = 0;
  file->real->pMethods->xFileSize(file->real, &before);
  if (self.diskFull && size > before) return SQLITE_FULL;
  if (file->path) {
    // Shrinking 100 bytes to 60 saves the 40 from offset 60; growing to 150 gives length 0 and
    // records the size alone.
    const sqlite3_int64 from = std::min(size, before);
    self.Remember(file->path, file->real, from, before - from);
  }
  return file->real->pMethods->xTruncate(file->real, size);
}

int DiskVfs::Sync(sqlite3_file* f, int flags) {
  auto* file = reinterpret_cast<File*>(f);
  DiskVfs& self = *file->owner;
  if (!self.PowerOn()) return SQLITE_IOERR_FSYNC;
  // The record is the disk whose syncs count: the real one's would only make the tests slow.
  (void)flags;
  if (file->path) {
    std::lock_guard lock(self.mutex_);
    self.unsynced_.erase(file->path);
  }
  ++self.syncs_;
  return SQLITE_OK;
}

}  // namespace tiedown::test
