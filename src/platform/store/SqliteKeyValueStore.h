#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "platform/base/Result.h"
#include "platform/store/IKeyValueStore.h"
#include "platform/store/MemoryKeyValueStore.h"
#include "platform/log/Log.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tiedown {

/// The persistent store on one SQLite file: table `prefs(key TEXT PRIMARY KEY, value)`, where
/// `value` keeps the type it was written with (an INTEGER or a TEXT).
///
/// Memory holds the latest value of every key, filled on open: reads cost a hash lookup, and a
/// write changes memory first, then commits everything that waits to SQLite in one transaction
/// before the call returns. A commit that fails (a full disk, a lock another program holds)
/// changes nothing for the game, which goes on with the values in memory: the writes wait and
/// are tried again at the next write and by `SaveDue`, `saveDelay` after the last try, until
/// they are saved. The first failure of a run is one warning that saving is failing; the save
/// that ends the run is one info line. Nothing is thrown.
///
/// Durability: write-ahead log with synchronous=NORMAL, so a committed write survives the game
/// being killed at any point. A write of one of `durableKeys`, and `DeleteAll`, also syncs the
/// log to the disk before returning (everything committed before goes with it), so it survives
/// a power loss too. Other committed writes are synced by `SaveDue` once they are `saveDelay`
/// old, and by `Checkpoint`: a power loss may take those of the last `saveDelay`. Whatever a
/// power loss takes, the file stays intact.
///
/// Threading: every call comes from one thread (the frame thread); the store is not safe to
/// share. A store on a file also runs one thread of its own, with its own connection, that
/// folds the log into the main file once the log passes `foldAfterPages`. A write never waits
/// for a fold: it only wakes the thread (at most it retries for microseconds while that thread
/// rereads the log's index under the write lock). `Checkpoint` may wait for a fold under way.
/// The thread's failures are logged on the calling thread, as one warning at the next write or
/// `Checkpoint` per run of failures; a failed fold loses nothing, the writes stay in the log.
/// The thread is stopped and joined before the store closes its connection. A store in memory
/// has no log and no thread.
class SqliteKeyValueStore final : public IKeyValueStore {
 public:
  /// Log frames (one 4 KiB page each; a one-key write adds one) after which a write wakes the
  /// fold thread. SQLite's own automatic checkpoint is off, as it would fold on the writing
  /// thread. While writes leave the thread time to end each fold, as a game's few writes per
  /// level do, the next write starts the log over from its beginning and the file stays near
  /// this size (4 MiB). That write syncs the log's header, which SQLite does to stay intact
  /// through a power loss: the one sync left on the writing thread, once per this many writes.
  /// Fewer pages would sync more often; more would grow the file and the full fold on pause.
  /// Writes back to back outrun the folds and grow the file until they stop; the full fold
  /// truncates it.
  static constexpr int kDefaultFoldAfterPages = 1024;
  /// How long a write waits, at most, for a lock held by another connection (a tool reading
  /// the file, or the fold thread for a moment).
  static constexpr int kDefaultBusyTimeoutMs = 100;
  /// How long a committed write may go unsynced, and how long waiting writes wait after a
  /// failed save before `SaveDue` tries again.
  static constexpr std::chrono::milliseconds kDefaultSaveDelay{1000};

  struct Options {
    int foldAfterPages = kDefaultFoldAfterPages;
    int busyTimeoutMs = kDefaultBusyTimeoutMs;
    /// Keys whose writes are on the disk when the write returns.
    std::vector<std::string> durableKeys = {};
    std::chrono::milliseconds saveDelay = kDefaultSaveDelay;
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

  /// Every integer and text that the store at `file` holds, read without writing anything there
  /// (for a folder that cannot be written): in place where SQLite can, else from a copy of the
  /// file and its log in a temporary folder. The error says why neither worked.
  static Result<MemoryKeyValueStore> ReadCopy(const std::filesystem::path& file);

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
  /// Tries the waiting writes again once `saveDelay` has passed since the last try, and syncs
  /// committed writes once they are `saveDelay` old. Nothing to do costs a few comparisons.
  void SaveDue() override;
  /// Saves and syncs what waits; then, unless saving is failing, folds the whole log into the
  /// main file and truncates it, on the calling thread (it may first wait for a background fold
  /// under way to end). A failure is logged as a warning; no write is lost by it.
  void Checkpoint() override;
  /// Whether writes wait for a save that failed.
  bool SaveFailing() const { return failing_; }

  const std::filesystem::path& File() const { return file_; }
  /// Whether the fold thread has no fold under way or asked for. A fold asked for by a write
  /// starts after that write committed, so once this holds every write that passed the fold
  /// point is in the main file (unless the fold failed or another connection was reading).
  /// For tests and diagnostics; always true without a thread.
  bool FoldsIdle() const;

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

  class FoldThread;

  SqliteKeyValueStore(std::filesystem::path file, Log& log, const Options& options);

  std::optional<Failure> Connect();
  // In this order: the two checks only read, so a bad file is left as it was found.
  std::optional<Failure> CheckIntegrity();
  std::optional<Failure> CheckTable();
  std::optional<Failure> CheckColumns();
  std::optional<Failure> Configure();
  std::optional<Failure> Prepare();
  std::optional<Failure> Load();
  /// Fills `into` with every row of the table; SQLITE_OK or the code that stopped it.
  static int ReadRows(sqlite3* db, std::unordered_map<std::string, Value>& into);
  static Result<MemoryKeyValueStore> ReadCopyInPlace(const std::filesystem::path& file);
  /// Starts the fold thread; without it (logged) a write past the fold point folds inline.
  void StartFoldThread();
  Failure FailureFor(int code, const std::string& during) const;
  void ReportFoldFailure();

  using Clock = std::chrono::steady_clock;
  /// A key changed in memory: it waits for the next commit, which this call tries.
  void Changed(const std::string& key);
  /// Commits what waits, then syncs the log when a durable write asked for it; logs how it went.
  void Save();
  /// The waiting writes in one transaction; the error when it was rolled back.
  std::optional<std::string> Commit();
  std::optional<std::string> Step(sqlite3_stmt* statement);
  /// Syncs the write-ahead log, and with it every commit so far; the error when it failed.
  std::optional<std::string> SyncLog();
  bool Waiting() const { return clearWaiting_ || !waiting_.empty(); }
  static int OnWalCommit(void* self, sqlite3* db, const char* dbName, int framesInLog);
  static int OnBusy(void* self, int attempt);

  // Declared first so that it is closed after the statements are finalized.
  Db db_;
  Statement upsert_;
  Statement deleteAll_;
  Statement begin_;
  Statement commit_;
  std::filesystem::path file_;
  Log& log_;
  Options options_;
  bool fileExisted_ = false;
  bool walMode_ = false;
  bool needsTable_ = false;
  std::unordered_map<std::string, Value> values_;
  std::unordered_set<std::string> durableKeys_;
  // Changed in memory, not yet committed; a delete of everything goes before them.
  std::unordered_set<std::string> waiting_;
  bool clearWaiting_ = false;
  // A durable write waits, or was committed but not synced.
  bool syncOwed_ = false;
  // When the oldest commit not yet synced was made.
  std::optional<Clock::time_point> unsyncedSince_;
  Clock::time_point lastTry_{};
  bool failing_ = false;
  // Declared after the connection so that the thread is stopped and joined before it closes.
  std::unique_ptr<FoldThread> folds_;
};

}  // namespace tiedown
