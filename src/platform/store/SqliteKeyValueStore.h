#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

#include "platform/store/IKeyValueStore.h"
#include "platform/log/Log.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tiedown {

/// The persistent store on one SQLite file: table `prefs(key TEXT PRIMARY KEY, value)`, where
/// `value` keeps the type it was written with (an INTEGER or a TEXT).
///
/// Reads are served from an in-memory copy filled on open, so they cost a hash lookup. Every
/// write is committed to SQLite before the call returns and only then copied to memory; a
/// write that fails is logged as an error and leaves memory as it was, so memory never
/// disagrees with the file. Nothing is thrown.
///
/// Durability: write-ahead log with synchronous=NORMAL. A committed write survives the game
/// being killed at any point; after a power loss the file is intact but the last writes
/// before it may be missing.
class SqliteKeyValueStore final : public IKeyValueStore {
 public:
  /// WAL frames (one 4 KiB page each; a one-key write adds one) after which a write also
  /// folds the log into the main file. That fold syncs the file and stalls its write for
  /// milliseconds, which is why SQLite's own automatic checkpoint (every 1000 pages) is off:
  /// the app checkpoints on pause and quit instead. The bound only caps the log (at about
  /// 16 MiB) in a session that goes thousands of writes without either; a game writes a
  /// handful of values per level.
  static constexpr int kDefaultWalPageBound = 4096;
  /// How long a write waits for a lock held by another connection (a tool reading the file).
  static constexpr int kDefaultBusyTimeoutMs = 100;

  struct Options {
    int walPageBound = kDefaultWalPageBound;
    int busyTimeoutMs = kDefaultBusyTimeoutMs;
  };

  enum class OpenStatus {
    Opened,
    /// The file's content is unusable: not a database, damaged, or a `prefs` table of a shape
    /// this store cannot use. Setting the file aside and starting afresh is the way on.
    BadFile,
    /// The file could not be used for a reason that may pass (locked by another process,
    /// read-only, I/O error). The file may well hold good data: leave it alone.
    Unavailable,
  };

  struct OpenResult {
    OpenStatus status = OpenStatus::Unavailable;
    /// Set exactly when `status` is Opened.
    std::unique_ptr<SqliteKeyValueStore> store;
    /// Why it failed, in words, for the log.
    std::string reason;
  };

  /// Opens or creates the store at `file` (":memory:" for a store that is never saved).
  /// The log must outlive the store.
  static OpenResult Open(const std::filesystem::path& file, Log& log);
  static OpenResult Open(const std::filesystem::path& file, Log& log, const Options& options);

  ~SqliteKeyValueStore() override;
  SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
  SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

  bool HasKey(const std::string& key) const override { return values_.contains(key); }
  /// Nothing also for a value of another kind: a text, or a hand-edited real, blob, null or
  /// integer beyond 32 bits.
  std::optional<std::int32_t> GetInt(const std::string& key) const override;
  void SetInt(const std::string& key, std::int32_t value) override;
  std::optional<std::string> GetString(const std::string& key) const override;
  void SetString(const std::string& key, const std::string& value) override;
  void DeleteAll() override;
  /// Folds the whole log into the main file and truncates it. A failure is logged as a
  /// warning; no write is lost by it.
  void Checkpoint() override;

  const std::filesystem::path& File() const { return file_; }

 private:
  struct DbCloser {
    void operator()(sqlite3* db) const;
  };
  struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Db = std::unique_ptr<sqlite3, DbCloser>;
  using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
  /// monostate: a value of a kind this store never writes, kept only so `HasKey` tells the truth.
  using Value = std::variant<std::monostate, std::int32_t, std::string>;

  struct Failure {
    OpenStatus status;
    std::string reason;
  };

  SqliteKeyValueStore(std::filesystem::path file, Log& log, const Options& options);

  std::optional<Failure> Connect();
  // In this order: the two checks only read, so a bad file is left as it was found.
  std::optional<Failure> CheckIntegrity();
  std::optional<Failure> CheckTable();
  std::optional<Failure> CheckColumns();
  std::optional<Failure> Configure();
  std::optional<Failure> Prepare();
  std::optional<Failure> Load();
  Failure FailureFor(int code, const std::string& during) const;

  /// Steps a bound write statement (of `key`, or of every key when null) and resets it; logs
  /// and returns false when it failed.
  bool RunWrite(sqlite3_stmt* statement, const std::string* key);
  static int OnWalCommit(void* self, sqlite3* db, const char* dbName, int framesInLog);

  // Declared first so that it is closed after the statements are finalized.
  Db db_;
  Statement upsert_;
  Statement deleteAll_;
  std::filesystem::path file_;
  Log& log_;
  Options options_;
  bool fileExisted_ = false;
  bool walMode_ = false;
  bool needsTable_ = false;
  std::unordered_map<std::string, Value> values_;
};

}  // namespace tiedown
