/*
 * Checks how the player's store opens over a real folder: a usable file is opened with SQLite, an
 * unusable one is set aside under a new name and replaced by a fresh store, and a locked file or
 * unwritable folder gives a store in memory. Tests put the files into the wanted state, call Open,
 * then look at the store's concrete type, the captured log lines and what is left on disk. Saved
 * values are checked by closing the store and opening it again, so they must come from the file.
 * The fixture's paths are read at each Open, which lets a test point them elsewhere first.
 */
#include "platform/store/PlayerStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <regex>
#include <vector>

#include "TempDir.h"
#include "platform/log/CapturingLogSink.h"
#include "platform/store/MemoryKeyValueStore.h"
#include "platform/store/SqliteKeyValueStore.h"

namespace tiedown::test {
namespace {

namespace fs = std::filesystem;

/// Runs SQL on its own connection; `keepLog` leaves the write-ahead log unfolded on close, as
/// a killed process would.
void Exec(const fs::path& file, const std::string& sql, bool keepLog = false) {
  sqlite3* db = nullptr;
  // A failed ASSERT leaves this function, not the test that called it.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  if (keepLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // The message is allocated by SQLite and must be freed by it; null is fine when there was no
  // error.
  sqlite3_free(error);
  sqlite3_close(db);
}

class PlayerStoreTest : public ::testing::Test {
 protected:
  // The body runs after all members are built, so the sink is ready although it is declared after
  // the log.
  PlayerStoreTest() { log.AddSink(sink); }

  std::unique_ptr<IKeyValueStore> Open() { return OpenPlayerStore(dataDir, log); }

  /// Files next to the store whose names mark them as set aside.
  std::vector<fs::path> SetAside() const {
    // The whole name must match, so a set-aside file's "-wal" and "-shm" companions are not
    // counted as files of their own.
    static const std::regex kName(R"(prefs\.sqlite3\.corrupt-\d{8}-\d{6}(-\d+)?)");
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dataDir))
      if (std::regex_match(entry.path().filename().string(), kName)) out.push_back(entry.path());
    return out;
  }

  // The order matters: dataDir is built from folder, and file from dataDir.
  TempDir folder;
  fs::path dataDir = folder / "data";
  fs::path file = dataDir / "prefs.sqlite3";
  Log log;
  CapturingLogSink sink;
};

TEST_F(PlayerStoreTest, CreatesTheFolderAndKeepsValuesAcrossLaunches) {
  dataDir = folder / "nested" / "data";
  file = dataDir / "prefs.sqlite3";
  // The temporary store is closed at the end of this statement, so the next Open has to read the
  // value from disk.
  Open()->SetInt("Level", 3);
  auto store = Open();
  // A store in memory would also answer calls, so the type is checked to prove that values go to a
  // file.
  EXPECT_NE(dynamic_cast<SqliteKeyValueStore*>(store.get()), nullptr);
  EXPECT_EQ(store->GetInt("Level"), 3);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_TRUE(sink.Lines().empty());
}

TEST_F(PlayerStoreTest, UnusableFileIsSetAsideWholeAndAFreshStoreStarts) {
  struct Case {
    const char* what;
    std::function<void()> spoil;
  };
  const Case cases[] = {
      {"not a database, with a log and index beside it",
       [&] {
         WriteFile(file, "these are not the bytes of a database, just text that a tool saved here\n");
         WriteFile(dataDir / "prefs.sqlite3-wal", "stale log");
         WriteFile(dataDir / "prefs.sqlite3-shm", "stale index");
       }},
      {"damaged pages",
       [&] {
         {
           // The inner scope closes the store before the file is read as raw bytes; 300 values of
           // 100 characters make it well over the 16384 bytes asserted below.
           auto store = Open();
           for (int i = 0; i < 300; ++i) store->SetString("Key" + std::to_string(i), std::string(100, 'v'));
         }
         std::string bytes = ReadFile(file);
         ASSERT_GT(bytes.size(), 4u * 4096u);
         // Overwrites bytes 4096 to 12287. The start of the file, with SQLite's header, stays
         // intact, so the file still looks like a database and the damage lies further in.
         for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = '\xAB';
         WriteFile(file, bytes);
       }},
      {"a prefs table of another shape", [&] { Exec(file, "CREATE TABLE prefs(a, b)"); }},
      // Both columns right, so only the count tells: an insert of two values would fail on it.
      {"a prefs table with an extra column",
       [&] { Exec(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value, extra NOT NULL) WITHOUT ROWID"); }},
      {"a prefs table of another shape, partly still in its log",
       [&] { Exec(file, "PRAGMA journal_mode=WAL; CREATE TABLE prefs(a, b); INSERT INTO prefs VALUES(1, 2)", true); }},
      {"an integer key column", [&] { Exec(file, "CREATE TABLE prefs(key INTEGER PRIMARY KEY, value)"); }},
      {"an index in the table's name",
       [&] { Exec(file, "CREATE TABLE other(x); CREATE INDEX prefs ON other(x)"); }},
      {"a folder in the file's place", [&] { fs::create_directories(file / "inside"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty folder; a file set aside by the case before would upset the
    // count of one.
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    c.spoil();
    const bool wasFolder = fs::is_directory(file);
    // Contents are recorded before Open, which moves the files away; a folder has no bytes to
    // compare, so its inner folder is checked instead.
    const std::string before = wasFolder ? "" : ReadFile(file);
    const bool hadLog = fs::exists(dataDir / "prefs.sqlite3-wal");
    const std::string logBefore = hadLog ? ReadFile(dataDir / "prefs.sqlite3-wal") : "";
    const bool hadIndex = fs::exists(dataDir / "prefs.sqlite3-shm");
    sink.Clear();

    auto store = Open();

    // One warning in total, and it must name both the bad file and the place it went to.
    ASSERT_EQ(sink.Lines().size(), 1u);
    ASSERT_EQ(sink.Count(LogLevel::Warning, file.string()), 1);
    const auto aside = SetAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(sink.Contains(LogLevel::Warning, aside[0].string()));
    if (wasFolder) {
      EXPECT_TRUE(fs::is_directory(aside[0] / "inside"));
    } else {
      EXPECT_TRUE(ReadFile(aside[0]) == before) << "the set-aside file differs from the bad one";
    }
    // The log goes with the file, untouched; the index is only a cache of the log.
    if (hadLog) {
      EXPECT_TRUE(ReadFile(aside[0].string() + "-wal") == logBefore) << "the log was changed";
    }
    if (hadIndex) {
      EXPECT_TRUE(fs::exists(aside[0].string() + "-shm"));
    }

    // A fresh, empty store that saves.
    ASSERT_NE(dynamic_cast<SqliteKeyValueStore*>(store.get()), nullptr);
    // The damaged-pages case wrote Key1, so finding it here would mean old rows had been carried
    // over.
    EXPECT_FALSE(store->HasKey("Key1"));
    store->SetInt("Level", 1);
    // Closes the store so that the reopened one reads the saved value from the file, this time
    // without a warning.
    store.reset();
    sink.Clear();
    EXPECT_EQ(Open()->GetInt("Level"), 1);
    EXPECT_TRUE(sink.Lines().empty());
  }
}

TEST_F(PlayerStoreTest, AnEarlierSetAsideFileIsNeverReplaced) {
  fs::create_directories(dataDir);
  WriteFile(file, "first bad file, long enough to be read as something that is not a database");
  // Opens and closes at once: the bad file is set aside and the fresh store is no longer open when
  // the next text overwrites it.
  Open().reset();
  WriteFile(file, "second bad file, long enough to be read as something that is not a database");
  Open().reset();
  const auto aside = SetAside();
  // A second file moved over the first would leave a single name here.
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_TRUE(ReadFile(aside[0]) != ReadFile(aside[1]));
}

TEST_F(PlayerStoreTest, UnwritableFolderRunsOnMemoryAndSaysSo) {
  // A path under a regular file can be written by nobody, root included.
  WriteFile(folder / "file.txt", "x");
  dataDir = folder / "file.txt" / "sub";

  auto store = Open();

  ASSERT_NE(dynamic_cast<MemoryKeyValueStore*>(store.get()), nullptr);
  ASSERT_EQ(sink.Lines().size(), 1u);
  EXPECT_TRUE(sink.Contains(LogLevel::Warning, dataDir.string()));
  EXPECT_TRUE(sink.Contains(LogLevel::Warning, "will not be saved"));
  store->SetInt("Coins", 4);
  EXPECT_EQ(store->GetInt("Coins"), 4);
}

// A store locked by another process may hold good progress: it must not be set aside.
TEST_F(PlayerStoreTest, LockedFileIsLeftAloneAndTheGameRunsOnMemory) {
  Open()->SetInt("Level", 9);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // In write-ahead log mode BEGIN EXCLUSIVE alone still admits readers; the exclusive locking mode
  // shuts them out as well.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  auto store = Open();

  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  // Exclusive locking mode holds the lock past the COMMIT, so the connection must be closed before
  // the file can be opened again below.
  sqlite3_close(other);
  EXPECT_NE(dynamic_cast<MemoryKeyValueStore*>(store.get()), nullptr);
  ASSERT_EQ(sink.Lines().size(), 1u);
  EXPECT_TRUE(sink.Contains(LogLevel::Warning, file.string()));
  EXPECT_TRUE(sink.Contains(LogLevel::Warning, "will not be saved"));
  EXPECT_TRUE(SetAside().empty());
  // With the lock gone, the same file opens with its old progress.
  EXPECT_EQ(Open()->GetInt("Level"), 9);
}

}  // namespace
}  // namespace tiedown::test
