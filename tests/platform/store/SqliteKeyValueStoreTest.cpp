#include "platform/store/SqliteKeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <limits>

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

TEST_F(SqliteStoreTest, LogStopsGrowingAtItsBoundWithoutCheckpoints) {
  constexpr int kBound = 8;
  auto store = OpenFile({.walPageBound = kBound});
  for (int i = 0; i < 200; ++i) store->SetInt("Key" + std::to_string(i % 5), i);
  // Header plus the bound and a couple of frames (a frame is a 4 KiB page and its header).
  // Without the bound the log would hold about 200 frames.
  EXPECT_LE(SizeOrZero(wal), 32u + (kBound + 2) * (4096u + 24u));
  EXPECT_EQ(store->GetInt("Key4"), 199);
  EXPECT_TRUE(sink.Lines().empty());
}

// Another connection holds the write lock, so SQLite refuses each write for real.
TEST_F(SqliteStoreTest, RefusedWriteIsLoggedAndChangesNeitherMemoryNorFile) {
  auto store = OpenFile({.busyTimeoutMs = 0});
  store->SetInt("Coins", 5);
  store->SetString("Name", "old");

  struct Case {
    const char* what;
    std::function<void(IKeyValueStore&)> write;
  };
  const Case cases[] = {
      {"an existing integer", [](IKeyValueStore& s) { s.SetInt("Coins", 6); }},
      {"a new key", [](IKeyValueStore& s) { s.SetInt("Level", 2); }},
      {"a text", [](IKeyValueStore& s) { s.SetString("Name", "new"); }},
      {"an integer over a text", [](IKeyValueStore& s) { s.SetInt("Name", 1); }},
      {"deleting everything", [](IKeyValueStore& s) { s.DeleteAll(); }},
  };
  RawDb other(file);
  other.Exec("BEGIN IMMEDIATE");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sink.Clear();
    c.write(*store);
    ASSERT_EQ(sink.Count(LogLevel::Error), 1);
    EXPECT_TRUE(sink.Contains(LogLevel::Error, file.string()));
    EXPECT_TRUE(sink.Contains(LogLevel::Error, "locked"));
    EXPECT_EQ(store->GetInt("Coins"), 5);
    EXPECT_EQ(store->GetString("Name"), "old");
    EXPECT_FALSE(store->HasKey("Level"));
  }
  other.Exec("COMMIT");

  // The lock gone, the same statements work again.
  store->SetInt("Coins", 7);
  EXPECT_EQ(store->GetInt("Coins"), 7);
  store.reset();
  store = OpenFile();
  EXPECT_EQ(store->GetInt("Coins"), 7);
  EXPECT_EQ(store->GetString("Name"), "old");
  EXPECT_FALSE(store->HasKey("Level"));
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

}  // namespace
}  // namespace tiedown::test
