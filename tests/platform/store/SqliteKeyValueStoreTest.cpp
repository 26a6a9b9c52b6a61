#include "platform/store/SqliteKeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <limits>
#include <optional>
#include <thread>

#include "DiskVfs.h"
#include "ForwardingIoMethods.h"
#include "TempDir.h"
#include "platform/log/CapturingLogSink.h"

namespace tiedown::test {
namespace {

using Status = SqliteKeyValueStore::OpenStatus;

/// A second, plain connection to the same file: hand edits and locks, as a tool would make.
class RawDb {
 public:
  explicit RawDb(const std::filesystem::path& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK); }
  ~RawDb() { sqlite3_close(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;
  void Exec(const std::string& sql) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << sql;
    sqlite3_free(error);
  }

 private:
  sqlite3* db_ = nullptr;
};

std::uintmax_t SizeOrZero(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  return ec ? 0 : size;
}

// Size of a log file of `frames` one-page frames: a 32-byte header, then 24 bytes and a page each.
constexpr std::uintmax_t LogBytes(int frames) { return 32u + static_cast<std::uintmax_t>(frames) * (24u + 4096u); }

/// Polls until `done` holds; false after a deadline far beyond any fold, so a slow machine
/// only makes the test slower.
bool WaitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class SqliteStoreTest : public ::testing::Test {
 protected:
  SqliteStoreTest() { log.AddSink(sink); }

  std::unique_ptr<SqliteKeyValueStore> OpenFile(const SqliteKeyValueStore::Options& options = {}) {
    auto opened = SqliteKeyValueStore::Open(file, log, options);
    EXPECT_EQ(opened.status, Status::Opened) << opened.reason;
    return std::move(opened.store);
  }

  TempDir folder;
  std::filesystem::path file = folder / "prefs.sqlite3";
  std::filesystem::path wal = folder / "prefs.sqlite3-wal";
  Log log;
  CapturingLogSink sink;
};

TEST_F(SqliteStoreTest, KeepsOneValueOfOneKindPerKey) {
  for (const char* where : {":memory:", "file"}) {
    SCOPED_TRACE(where);
    auto opened = SqliteKeyValueStore::Open(std::string(where) == "file" ? file : where, log);
    ASSERT_EQ(opened.status, Status::Opened) << opened.reason;
    IKeyValueStore& store = *opened.store;

    store.SetInt("min", std::numeric_limits<std::int32_t>::min());
    store.SetInt("max", std::numeric_limits<std::int32_t>::max());
    // Texts are stored by length: an embedded zero byte and UTF-8 come back whole.
    const std::string odd("a\0b \xC3\xA9", 6);
    store.SetString("odd", odd);
    store.SetString("empty", "");
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store.GetString("odd"), odd);
    EXPECT_EQ(store.GetString("empty"), "");

    // Each kind reads as nothing through the other getter, and a write replaces the kind.
    EXPECT_EQ(store.GetString("max"), std::nullopt);
    EXPECT_EQ(store.GetInt("empty"), std::nullopt);
    store.SetInt("odd", 3);
    EXPECT_EQ(store.GetInt("odd"), 3);
    EXPECT_EQ(store.GetString("odd"), std::nullopt);

    EXPECT_FALSE(store.HasKey("never"));
    EXPECT_EQ(store.GetInt("never"), std::nullopt);
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("min"));
    EXPECT_FALSE(store.HasKey("empty"));
  }
  EXPECT_TRUE(sink.Lines().empty());
}

// A bad file is set aside by the caller; a folder that is not there holds nothing to set aside,
// and trying to must not create anything either.
TEST_F(SqliteStoreTest, StoreInAMissingFolderIsUnavailableNotABadFile) {
  const auto missing = folder / "missing";
  auto opened = SqliteKeyValueStore::Open(missing / "prefs.sqlite3", log);
  EXPECT_EQ(opened.status, Status::Unavailable) << opened.reason;
  EXPECT_EQ(opened.store, nullptr);
  EXPECT_FALSE(opened.reason.empty());
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(SqliteStoreTest, ReopenedStoreHoldsWhatWasWritten) {
  {
    auto store = OpenFile();
    store->SetInt("Level", 4);
    store->SetInt("Coins", 10);
    store->SetInt("Coins", 25);
    store->SetString("Name", "truck");
    store->SetInt("Gone", 1);
    store->SetInt(std::string("zero\0byte", 9), 8);
  }
  {
    auto store = OpenFile();
    EXPECT_EQ(store->GetInt("Level"), 4);
    EXPECT_EQ(store->GetInt("Coins"), 25);
    EXPECT_EQ(store->GetString("Name"), "truck");
    EXPECT_EQ(store->GetInt(std::string("zero\0byte", 9)), 8);
    EXPECT_FALSE(store->HasKey("zero"));
    store->DeleteAll();
    store->SetInt("After", 2);
  }
  auto store = OpenFile();
  EXPECT_FALSE(store->HasKey("Level"));
  EXPECT_FALSE(store->HasKey("Gone"));
  EXPECT_EQ(store->GetInt("After"), 2);
}

// The child writes and dies at once: no destructor, no close, no checkpoint. Whatever a
// returned write committed must be read back from the main file and its log.
TEST_F(SqliteStoreTest, WritesThatReturnedSurviveTheProcessDying) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto opened = SqliteKeyValueStore::Open(file, log);
    if (!opened.store) _exit(2);
    for (int i = 0; i < 50; ++i) opened.store->SetInt("Coins", i);
    opened.store->SetString("Last", "written");
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Proof that the writes are still only in the log, so recovery is what is being tested.
  ASSERT_GT(SizeOrZero(wal), 0u);

  auto store = OpenFile();
  EXPECT_EQ(store->GetInt("Coins"), 49);
  EXPECT_EQ(store->GetString("Last"), "written");
}

TEST_F(SqliteStoreTest, CheckpointEmptiesTheLogAndKeepsTheValues) {
  auto store = OpenFile();
  for (int i = 0; i < 20; ++i) store->SetInt("Coins", i);
  ASSERT_GT(SizeOrZero(wal), 0u);
  store->Checkpoint();
  EXPECT_EQ(SizeOrZero(wal), 0u);
  store->SetInt("Level", 3);
  store.reset();
  store = OpenFile();
  EXPECT_EQ(store->GetInt("Coins"), 19);
  EXPECT_EQ(store->GetInt("Level"), 3);
  EXPECT_TRUE(sink.Lines().empty());
}

// Bursts of writes spaced as a game's are, so that each fold ends before the next write: that
// write starts the log over, and the file stays near the fold point however many writes come.
TEST_F(SqliteStoreTest, BackgroundFoldsKeepTheLogNearTheFoldPoint) {
  constexpr int kFoldAfter = 8;
  constexpr int kBurst = kFoldAfter + 4;
  constexpr int kBursts = 30;
  auto store = OpenFile({.foldAfterPages = kFoldAfter});
  for (int burst = 0; burst < kBursts; ++burst) {
    for (int i = 0; i < kBurst; ++i) store->SetInt("Key" + std::to_string(i % 5), burst * kBurst + i);
    ASSERT_TRUE(WaitUntil([&] { return store->FoldsIdle(); })) << "burst " << burst;
  }
  // A burst's frames on top of what the last one left below the fold point, unasked for; without
  // folds, all 360.
  EXPECT_LE(SizeOrZero(wal), LogBytes(kFoldAfter - 1 + kBurst));
  EXPECT_TRUE(sink.Lines().empty());
  store.reset();
  store = OpenFile();
  EXPECT_EQ(store->GetInt("Key4"), kBursts * kBurst - 3);
}
// SQLite refuses each save for real: another connection holds the write lock, or the disk has
// no space left. The game must see every write all the same, hear once that saving fails, and
// have everything saved once the cause is gone: by its next write, or by the store itself a
// delay after the last try.
TEST_F(SqliteStoreTest, RefusedSavesKeepEveryWriteInMemoryAndSaveItOnceTheyWork) {
  DiskVfs disk;
  std::optional<RawDb> other;
  struct Fault {
    const char* what;
    std::function<void()> start;
    std::function<void()> end;
    const char* cause;  // in SQLite's words
  };
  const Fault faults[] = {
      {"a lock held by another program",
       [&] {
         other.emplace(file);
         other->Exec("BEGIN IMMEDIATE");
       },
       [&] {
         other->Exec("COMMIT");
         other.reset();
       },
       "locked"},
      {"a full disk", [&] { disk.diskFull = true; }, [&] { disk.diskFull = false; }, "full"},
  };
  for (const Fault& fault : faults) {
    for (const bool byItself : {false, true}) {
      SCOPED_TRACE(std::string(fault.what) + (byItself ? ", saved by the store itself" : ", saved by a write"));
      std::filesystem::remove_all(folder.Path());
      std::filesystem::create_directories(folder.Path());
      sink.Clear();
      // Saved by itself: at once once the cause is gone; by a write: not before an hour.
      auto store = OpenFile({.busyTimeoutMs = 0, .saveDelay = byItself ? std::chrono::hours(0) : std::chrono::hours(1)});
      store->SetInt("Coins", 5);
      store->SetString("Name", "old");

      fault.start();
      store->SetInt("Coins", 6);
      store->SetInt("Level", 2);
      store->SetString("Name", "new");
      store->SaveDue();
      EXPECT_EQ(store->GetInt("Coins"), 6);
      EXPECT_EQ(store->GetString("Name"), "new");
      store->DeleteAll();
      store->SetInt("Coins", 7);
      store->SetInt("Level", 3);
      EXPECT_EQ(store->GetInt("Coins"), 7);
      EXPECT_EQ(store->GetInt("Level"), 3);
      EXPECT_FALSE(store->HasKey("Name"));
      EXPECT_TRUE(store->SaveFailing());
      ASSERT_EQ(sink.Lines().size(), 1u) << "one warning for the whole run of failures";
      EXPECT_EQ(sink.Count(LogLevel::Warning, file.string()), 1);
      EXPECT_TRUE(sink.Contains(LogLevel::Warning, "saving is failing"));
      EXPECT_TRUE(sink.Contains(LogLevel::Warning, fault.cause));
      fault.end();

      store->SaveDue();
      if (!byItself) {
        EXPECT_TRUE(store->SaveFailing()) << "tried again before the delay";
        store->SetInt("Sound", 1);
      }
      EXPECT_FALSE(store->SaveFailing());
      EXPECT_EQ(sink.Lines().size(), 2u);
      EXPECT_EQ(sink.Count(LogLevel::Info, "saving works again"), 1);
      store.reset();
      store = OpenFile();
      EXPECT_EQ(store->GetInt("Coins"), 7);
      EXPECT_EQ(store->GetInt("Level"), 3);
      EXPECT_FALSE(store->HasKey("Name"));
      EXPECT_EQ(store->HasKey("Sound"), !byItself);
    }
  }
}

// A progress write is on the disk when it returns; another write is once it is a delay old.
TEST_F(SqliteStoreTest, DurableWritesAreSyncedAtOnceOthersBySaveDue) {
  DiskVfs disk;
  auto store = OpenFile({.durableKeys = {"Level"}, .saveDelay = std::chrono::hours(0)});
  store->SetInt("Note", 1);
  EXPECT_GT(disk.UnsyncedChanges(wal.string()), 0u);
  store->SetInt("Level", 2);
  EXPECT_EQ(disk.UnsyncedChanges(wal.string()), 0u) << "the progress write, and the one before it with it";
  store->SetInt("Note", 2);
  EXPECT_GT(disk.UnsyncedChanges(wal.string()), 0u);
  store->SaveDue();
  EXPECT_EQ(disk.UnsyncedChanges(wal.string()), 0u);
  EXPECT_TRUE(sink.Lines().empty());
}

TEST_F(SqliteStoreTest, HandEditedValuesOfOtherKindsAreKeptButReadAsNeither) {
  {
    RawDb raw(file);
    // Without NOT NULL, so a tool could leave a null behind.
    raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value) WITHOUT ROWID");
    raw.Exec(
        "INSERT INTO prefs VALUES ('Coins', '12'), ('Level', 3.5), ('Blob', x'0102'), ('Big', 4294967296),"
        " ('Null', NULL), ('Sound', 1)");
  }
  auto store = OpenFile();
  struct Row {
    const char* key;
    std::optional<std::int32_t> asInt;
    std::optional<std::string> asText;
  };
  const Row rows[] = {
      {"Coins", std::nullopt, "12"},  // a number typed as text stays text
      {"Level", std::nullopt, std::nullopt},  // a real
      {"Blob", std::nullopt, std::nullopt},
      {"Big", std::nullopt, std::nullopt},  // beyond 32 bits: never truncated to 0
      {"Null", std::nullopt, std::nullopt},
      {"Sound", 1, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_TRUE(store->HasKey(row.key));
    EXPECT_EQ(store->GetInt(row.key), row.asInt);
    EXPECT_EQ(store->GetString(row.key), row.asText);
  }
  store->SetInt("Level", 4);
  EXPECT_EQ(store->GetInt("Level"), 4);
}

/// The system's default VFS with faults made on demand, registered as the default while it
/// lives. Syncs on any thread but the one that made it (so the fold thread's, never the test's
/// own writes) can fail, or the next one can stall a while; opens of main files can fail once
/// some have been made.
class FaultyVfs {
 public:
  FaultyVfs() : real_(sqlite3_vfs_find(nullptr)), maker_(std::this_thread::get_id()) {
    vfs_ = *real_;
    vfs_.zName = "tiedown-test-faulty";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = &Open;
    EXPECT_EQ(sqlite3_vfs_register(&vfs_, 1), SQLITE_OK);
  }
  ~FaultyVfs() { sqlite3_vfs_unregister(&vfs_); }
  FaultyVfs(const FaultyVfs&) = delete;
  FaultyVfs& operator=(const FaultyVfs&) = delete;

  std::atomic<bool> failSyncsElsewhere = false;
  std::atomic<bool> stallNextSyncElsewhere = false;
  /// Set when a sync has begun to stall.
  std::atomic<bool> stalled = false;
  std::atomic<int> mainOpensLeft = INT_MAX;

 private:
  sqlite3_vfs* real_;
  sqlite3_vfs vfs_{};
  std::thread::id maker_;

  // Ours first (SQLite calls through its methods), the real file right behind it.
  struct File {
    sqlite3_file base;
    FaultyVfs* owner;
    sqlite3_file* real;
  };
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto& self = *static_cast<FaultyVfs*>(vfs->pAppData);
    auto* file = reinterpret_cast<File*>(f);
    file->base.pMethods = nullptr;  // SQLite closes only what opened
    if ((flags & SQLITE_OPEN_MAIN_DB) && self.mainOpensLeft.fetch_sub(1) <= 0) return SQLITE_CANTOPEN;
    file->owner = &self;
    file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(File));
    const int rc = self.real_->xOpen(self.real_, name, file->real, flags, outFlags);
    if (rc == SQLITE_OK) file->base.pMethods = &kMethods;
    return rc;
  }

  // Syncs on another thread than the maker's fail or stall when asked; all else passes through.
  static int Sync(sqlite3_file* f, int flags) {
    FaultyVfs& self = *reinterpret_cast<File*>(f)->owner;
    if (std::this_thread::get_id() != self.maker_) {
      if (self.failSyncsElsewhere) return SQLITE_IOERR_FSYNC;
      if (self.stallNextSyncElsewhere.exchange(false)) {
        self.stalled = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
    return Real(f)->pMethods->xSync(Real(f), flags);
  }

  static constexpr sqlite3_io_methods kMethods = [] {
    sqlite3_io_methods methods = test::ForwardingIoMethods<&FaultyVfs::Real>();
    methods.xSync = &FaultyVfs::Sync;
    return methods;
  }();
};

class SqliteStoreFaultTest : public SqliteStoreTest {
 protected:
  FaultyVfs vfs;
};

// The game's log is not safe to write from the fold thread, so its failure waits for the next
// call on the game's thread; the writes stay in the log meanwhile.
TEST_F(SqliteStoreFaultTest, FailedBackgroundFoldIsReportedOnceByTheNextWriteAndLosesNothing) {
  // Every write past one page asks for a fold; the first write's fails, and nothing is said
  // until the next call.
  auto store = OpenFile({.foldAfterPages = 1});
  vfs.failSyncsElsewhere = true;
  store->SetInt("Coins", 0);
  ASSERT_TRUE(WaitUntil([&] { return store->FoldsIdle(); }));
  EXPECT_TRUE(sink.Lines().empty());

  store->SetInt("Coins", 10);
  ASSERT_EQ(sink.Lines().size(), 1u);
  EXPECT_EQ(sink.Count(LogLevel::Warning, file.string()), 1);
  EXPECT_TRUE(sink.Contains(LogLevel::Warning, "fold"));
  EXPECT_TRUE(sink.Contains(LogLevel::Warning, "I/O error"));

  // Still failing: the same run of failures, not told again.
  for (int i = 11; i < 20; ++i) store->SetInt("Coins", i);
  ASSERT_TRUE(WaitUntil([&] { return store->FoldsIdle(); }));
  store->SetInt("Level", 2);
  EXPECT_EQ(sink.Lines().size(), 1u);

  vfs.failSyncsElsewhere = false;
  store->Checkpoint();
  EXPECT_EQ(SizeOrZero(wal), 0u);
  EXPECT_EQ(sink.Lines().size(), 1u);
  store.reset();
  store = OpenFile();
  EXPECT_EQ(store->GetInt("Coins"), 19);
  EXPECT_EQ(store->GetInt("Level"), 2);
}

// The thread holds SQLite's checkpoint lock through its fold; a full fold starting then must
// wait for it, not fail as busy and leave the log in place.
TEST_F(SqliteStoreFaultTest, CheckpointWaitsForABackgroundFoldUnderWay) {
  auto store = OpenFile({.foldAfterPages = 1});
  vfs.stallNextSyncElsewhere = true;
  store->SetInt("Coins", 1);
  ASSERT_TRUE(WaitUntil([&] { return vfs.stalled.load(); }));
  store->Checkpoint();
  EXPECT_EQ(SizeOrZero(wal), 0u);
  EXPECT_TRUE(sink.Lines().empty());
}

// The fold thread needs a connection of its own. Without one the store still opens, says so,
// and each write past the fold point folds the log itself.
TEST_F(SqliteStoreFaultTest, WithoutTheFoldThreadWritesFoldTheLogThemselves) {
  constexpr int kFoldAfter = 8;
  vfs.mainOpensLeft = 1;
  auto store = OpenFile({.foldAfterPages = kFoldAfter});
  ASSERT_EQ(sink.Lines().size(), 1u);
  EXPECT_EQ(sink.Count(LogLevel::Warning, file.string()), 1);
  EXPECT_TRUE(sink.Contains(LogLevel::Warning, "background"));
  EXPECT_TRUE(store->FoldsIdle());

  for (int i = 0; i < 200; ++i) store->SetInt("Key" + std::to_string(i % 5), i);
  // No thread to wait for: the bound holds at once. Without folds the log would hold 200 frames.
  EXPECT_LE(SizeOrZero(wal), LogBytes(kFoldAfter + 2));
  EXPECT_EQ(store->GetInt("Key4"), 199);
  EXPECT_EQ(sink.Lines().size(), 1u);
}

}  // namespace
}  // namespace tiedown::test
