#include "platform/store/SqliteKeyValueStore.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace tiedown {
namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kDeleteAll = "DELETE FROM prefs";
constexpr const char* kSelectAll = "SELECT key, value FROM prefs";
// Immediate: the write lock is taken at once, so a commit never fails for a lock after the
// statements before it ran.
constexpr const char* kBegin = "BEGIN IMMEDIATE";
constexpr const char* kCommit = "COMMIT";

// SQLITE_STATIC spelled without its C cast: the bound text stays valid until the statement
// is reset, which happens before the call that bound it returns.
constexpr sqlite3_destructor_type kStatic = nullptr;

bool SameText(const unsigned char* text, const char* expected) {
  if (!text) return false;
  return sqlite3_stricmp(reinterpret_cast<const char*>(text), expected) == 0;
}

}  // namespace

void SqliteKeyValueStore::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void SqliteKeyValueStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

/// A thread that folds the log into the main file with passive checkpoints on a connection of
/// its own, each time the frame thread asks. A passive checkpoint takes neither the write lock
/// nor waits for anyone (SQLite gives it no busy handler), so the frame thread's writes go on
/// beside it; frames committed during a fold wait for the next one.
///
/// The frame thread asks, reads the state and collects failures; `mutex_` guards that state
/// and is never held across a fold, so asking never waits for one. Failures are kept as text
/// for the frame thread, because the game's log is not safe to write from here.
class SqliteKeyValueStore::FoldThread {
 public:
  /// `db` must already know its file is in WAL mode (it has read from it).
  explicit FoldThread(Db db) : db_(std::move(db)), thread_([this] { Run(); }) {}
  ~FoldThread() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  FoldThread(const FoldThread&) = delete;
  FoldThread& operator=(const FoldThread&) = delete;

  void Ask() {
    {
      std::lock_guard lock(mutex_);
      asked_ = true;
    }
    wake_.notify_one();
  }

  bool Idle() const {
    std::lock_guard lock(mutex_);
    return !asked_ && !folding_;
  }

  /// The error of a run of failed folds not yet reported, taken once.
  std::optional<std::string> TakeFailure() {
    // Checked on every write: one atomic load when there is nothing to report.
    if (!failurePending_.load(std::memory_order_acquire)) return std::nullopt;
    std::lock_guard lock(mutex_);
    failurePending_.store(false, std::memory_order_relaxed);
    return std::exchange(failure_, std::nullopt);
  }

  /// Keeps folds from starting while held, and waits for one under way. Two checkpoints at once
  /// would make the second fail as busy; the frame thread's full fold must not.
  std::unique_lock<std::mutex> HoldFolds() { return std::unique_lock(foldMutex_); }

 private:
  void Run() {
    // The thread's own: a failure is reported when it follows a success, not on every try.
    bool failing = false;
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return asked_ || stopping_; });
      // Folds still asked for are left to the closing connection, which folds everything.
      if (stopping_) return;
      asked_ = false;
      folding_ = true;
      lock.unlock();
      int rc = SQLITE_OK;
      std::string error;
      {
        std::lock_guard fold(foldMutex_);
        rc = sqlite3_wal_checkpoint_v2(db_.get(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (rc != SQLITE_OK) error = sqlite3_errmsg(db_.get());
      }
      lock.lock();
      folding_ = false;
      if (rc == SQLITE_OK) {
        failing = false;
      } else if (rc == SQLITE_BUSY) {
        // Another connection is checkpointing the file: no fault, and the next ask retries.
      } else if (!failing) {
        failing = true;
        failure_ = std::move(error);
        failurePending_.store(true, std::memory_order_release);
      }
    }
  }

  Db db_;
  std::mutex foldMutex_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool asked_ = false;
  bool folding_ = false;
  bool stopping_ = false;
  std::optional<std::string> failure_;
  std::atomic<bool> failurePending_ = false;
  // Last, so that the thread starts once everything it touches exists.
  std::thread thread_;
};

SqliteKeyValueStore::SqliteKeyValueStore(std::filesystem::path file, Log& log, const Options& options)
    : file_(std::move(file)),
      log_(log),
      options_(options),
      durableKeys_(options.durableKeys.begin(), options.durableKeys.end()) {}

SqliteKeyValueStore::~SqliteKeyValueStore() {
  if (!db_ || !Waiting()) return;
  // The last chance for writes that a failing save kept waiting.
  syncOwed_ = true;
  Save();
  if (Waiting())
    log_.Warning(file_.string() + ": " + std::to_string(waiting_.size() + (clearWaiting_ ? 1 : 0)) +
                 " change(s) could not be saved before closing.");
}

SqliteKeyValueStore::OpenResult SqliteKeyValueStore::Open(const std::filesystem::path& file, Log& log) {
  return Open(file, log, Options{});
}

SqliteKeyValueStore::OpenResult SqliteKeyValueStore::Open(const std::filesystem::path& file, Log& log,
                                                          const Options& options) {
  std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(file, log, options));
  if (auto failure = store->Connect()) return {failure->status, nullptr, std::move(failure->reason)};
  return {OpenStatus::Opened, std::move(store), {}};
}

std::optional<SqliteKeyValueStore::Failure> SqliteKeyValueStore::Connect() {
  std::error_code ec;
  fileExisted_ = file_ != ":memory:" && std::filesystem::exists(file_, ec);
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  db_.reset(raw);  // set even on failure: the handle must be closed either way
  if (rc != SQLITE_OK) return FailureFor(rc, "opening");
  sqlite3_busy_handler(db_.get(), &SqliteKeyValueStore::OnBusy, this);
  // A file found bad is set aside as it was found: the checks only read, and closing after
  // a failure must not fold its log into it either.
  sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  for (auto step : {&SqliteKeyValueStore::CheckIntegrity, &SqliteKeyValueStore::CheckTable,
                    &SqliteKeyValueStore::Configure, &SqliteKeyValueStore::Prepare, &SqliteKeyValueStore::Load}) {
    if (auto failure = (this->*step)()) {
      for (Statement* statement : {&upsert_, &deleteAll_, &begin_, &commit_}) statement->reset();
      db_.reset();
      return failure;
    }
  }
  sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  if (walMode_) StartFoldThread();
  return std::nullopt;
}

void SqliteKeyValueStore::StartFoldThread() {
  std::string problem;
  if (sqlite3_threadsafe() == 0) {
    problem = "this SQLite is built without thread support";
  } else {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Db db(raw);
    if (rc == SQLITE_OK) {
      // For the first read below only: a passive checkpoint never waits.
      sqlite3_busy_timeout(db.get(), options_.busyTimeoutMs);
      // Its closing must never fold: that is for the main connection, last to close.
      sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      // A connection sees that the file is in WAL mode on its first read; until then a
      // checkpoint on it quietly does nothing.
      rc = sqlite3_exec(db.get(), "PRAGMA schema_version", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
      problem = std::string("opening a second connection: ") + (db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc));
    } else {
      try {
        folds_ = std::make_unique<FoldThread>(std::move(db));
        return;
      } catch (const std::system_error& e) {
        problem = std::string("starting a thread: ") + e.what();
      }
    }
  }
  log_.Warning(file_.string() + ": cannot fold the write-ahead log in the background (" + problem +
               "); writes that pass the fold point will fold it themselves.");
}

SqliteKeyValueStore::Failure SqliteKeyValueStore::FailureFor(int code, const std::string& during) const {
  std::string reason = during + ": " + (db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(code));
  switch (code) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    // Our statements are fixed, so an SQL error here comes from the schema the file holds.
    case SQLITE_ERROR:
      return {OpenStatus::BadFile, reason};
    case SQLITE_CANTOPEN:
      // A file that exists in a folder we can write (the opener checks that) but cannot be
      // opened, for instance a folder by that name. With no file there is nothing to set aside.
      return {fileExisted_ ? OpenStatus::BadFile : OpenStatus::Unavailable, reason};
    default:
      return {OpenStatus::Unavailable, reason};
  }
}

std::optional<SqliteKeyValueStore::Failure> SqliteKeyValueStore::CheckIntegrity() {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db_.get(), "PRAGMA quick_check(1)", -1, &raw, nullptr);
  Statement check(raw);
  if (rc == SQLITE_OK) rc = sqlite3_step(check.get());
  // The first statement reads the header, so this is where a file that is no database shows.
  if (rc != SQLITE_ROW) return FailureFor(rc, "reading the file");
  const unsigned char* verdict = sqlite3_column_text(check.get(), 0);
  if (SameText(verdict, "ok")) return std::nullopt;
  std::string detail = verdict ? reinterpret_cast<const char*>(verdict) : "?";
  std::replace(detail.begin(), detail.end(), '\n', ' ');  // one log line
  return Failure{OpenStatus::BadFile, "integrity check failed: " + detail};
}

std::optional<SqliteKeyValueStore::Failure> SqliteKeyValueStore::CheckTable() {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db_.get(), "SELECT type FROM sqlite_master WHERE name = 'prefs' COLLATE NOCASE", -1,
                              &raw, nullptr);
  Statement kind(raw);
  if (rc == SQLITE_OK) rc = sqlite3_step(kind.get());
  if (rc == SQLITE_DONE) {
    needsTable_ = true;
    return std::nullopt;
  }
  if (rc != SQLITE_ROW) return FailureFor(rc, "reading the table");
  // Found now rather than when creating the table fails, which would be after the file changed.
  if (!SameText(sqlite3_column_text(kind.get(), 0), "table"))
    return Failure{OpenStatus::BadFile, "the name prefs is taken by something that is not a table"};
  return CheckColumns();
}

std::optional<SqliteKeyValueStore::Failure> SqliteKeyValueStore::CheckColumns() {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db_.get(), "PRAGMA table_info(prefs)", -1, &raw, nullptr);
  Statement info(raw);
  if (rc != SQLITE_OK) return FailureFor(rc, "reading the table");
  bool keyOk = false;
  bool valueOk = false;
  int columns = 0;
  while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
    ++columns;
    const unsigned char* name = sqlite3_column_text(info.get(), 1);
    const unsigned char* type = sqlite3_column_text(info.get(), 2);
    const int pk = sqlite3_column_int(info.get(), 5);
    // An INTEGER key would be a rowid alias that refuses text keys.
    if (SameText(name, "key")) keyOk = pk == 1 && SameText(type, "TEXT");
    if (SameText(name, "value")) valueOk = pk == 0;
  }
  if (rc != SQLITE_DONE) return FailureFor(rc, "reading the table");
  if (columns != 2 || !keyOk || !valueOk)
    return Failure{OpenStatus::BadFile, "table prefs does not have the columns key TEXT PRIMARY KEY and value"};
  return std::nullopt;
}

std::optional<SqliteKeyValueStore::Failure> SqliteKeyValueStore::Configure() {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db_.get(), "PRAGMA journal_mode=WAL", -1, &raw, nullptr);
  Statement journal(raw);
  if (rc == SQLITE_OK) rc = sqlite3_step(journal.get());
  if (rc != SQLITE_ROW) return FailureFor(rc, "configuring");
  // A store in memory answers "memory" and has no log to fold.
  walMode_ = SameText(sqlite3_column_text(journal.get(), 0), "wal");
  journal.reset();

  // Without a log to sync on its own (a file system without shared memory), every commit syncs.
  rc = sqlite3_exec(db_.get(),
                    walMode_ ? "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0" : "PRAGMA synchronous=FULL",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return FailureFor(rc, "configuring");
  if (sqlite3_db_readonly(db_.get(), "main") == 1) return Failure{OpenStatus::Unavailable, "the file is read-only"};
  if (needsTable_) {
    rc = sqlite3_exec(db_.get(), kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return FailureFor(rc, "creating the table");
  }
  return std::nullopt;
}

std::optional<SqliteKeyValueStore::Failure> SqliteKeyValueStore::Prepare() {
  for (auto [sql, target] : {std::pair{kUpsert, &upsert_}, std::pair{kDeleteAll, &deleteAll_},
                             std::pair{kBegin, &begin_}, std::pair{kCommit, &commit_}}) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    target->reset(raw);
    if (rc != SQLITE_OK) return FailureFor(rc, "preparing");
  }
  return std::nullopt;
}

int SqliteKeyValueStore::ReadRows(sqlite3* db, std::unordered_map<std::string, Value>& into) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &raw, nullptr);
  Statement select(raw);
  if (rc != SQLITE_OK) return rc;
  into.clear();
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    if (!keyText) continue;  // a null key, possible only in a hand-made table; nobody can ask for it
    // By length, as keys are written: a key may hold a zero byte.
    std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 0)));
    Value value;
    switch (sqlite3_column_type(select.get(), 1)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 n = sqlite3_column_int64(select.get(), 1);
        if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max())
          value = static_cast<std::int32_t>(n);
        break;
      }
      case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1));
        value = std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 1)));
        break;
      }
      default:
        break;
    }
    into.insert_or_assign(std::move(key), std::move(value));
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::optional<SqliteKeyValueStore::Failure> SqliteKeyValueStore::Load() {
  if (const int rc = ReadRows(db_.get(), values_); rc != SQLITE_OK) return FailureFor(rc, "loading");
  // Installing the hook also replaces SQLite's automatic checkpoint (a later wal_autocheckpoint
  // pragma would remove it again).
  if (walMode_) sqlite3_wal_hook(db_.get(), &SqliteKeyValueStore::OnWalCommit, this);
  return std::nullopt;
}

Result<MemoryKeyValueStore> SqliteKeyValueStore::ReadCopy(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  auto read = ReadCopyInPlace(file);
  if (read) return read;
  // In place SQLite needs the log's index beside a log file, and a folder it can create it in.
  // A copy of the file and its log, where both can be made, is read the same way.
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / "tiedown-store-XXXXXX").string();
  if (ec || !mkdtemp(pattern.data())) return read;
  const fs::path copy = fs::path(pattern) / file.filename();
  fs::copy_file(file, copy, ec);
  const fs::path log = file.string() + "-wal";
  if (!ec && fs::exists(log, ec)) fs::copy_file(log, copy.string() + "-wal", ec);
  auto fromCopy = ec ? Result<MemoryKeyValueStore>(Error{"copying it: " + ec.message()}) : ReadCopyInPlace(copy);
  fs::remove_all(pattern, ec);
  if (!fromCopy) return Error{read.ErrorMessage() + "; from a copy: " + fromCopy.ErrorMessage()};
  return fromCopy;
}

Result<MemoryKeyValueStore> SqliteKeyValueStore::ReadCopyInPlace(const std::filesystem::path& file) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  Db db(raw);
  std::unordered_map<std::string, Value> rows;
  if (rc == SQLITE_OK) {
    // Reading must leave everything as it was, the log included.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    rc = ReadRows(db.get(), rows);
  }
  if (rc != SQLITE_OK) return Error{db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc)};
  MemoryKeyValueStore copy;
  for (auto& [key, value] : rows) {
    if (const auto* n = std::get_if<std::int32_t>(&value)) copy.SetInt(key, *n);
    if (const auto* text = std::get_if<std::string>(&value)) copy.SetString(key, *text);
  }
  return copy;
}

std::optional<std::int32_t> SqliteKeyValueStore::GetInt(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (const auto* v = std::get_if<std::int32_t>(&it->second)) return *v;
  return std::nullopt;
}

std::optional<std::string> SqliteKeyValueStore::GetString(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::nullopt;
}

void SqliteKeyValueStore::SetInt(const std::string& key, std::int32_t value) {
  values_.insert_or_assign(key, value);
  Changed(key);
}

void SqliteKeyValueStore::SetString(const std::string& key, const std::string& value) {
  values_.insert_or_assign(key, value);
  Changed(key);
}

void SqliteKeyValueStore::DeleteAll() {
  values_.clear();
  waiting_.clear();
  clearWaiting_ = true;
  // A reset is the player's own request: it must not come back after a power loss.
  syncOwed_ = true;
  Save();
}

void SqliteKeyValueStore::Changed(const std::string& key) {
  waiting_.insert(key);
  if (durableKeys_.contains(key)) syncOwed_ = true;
  Save();
}

void SqliteKeyValueStore::SaveDue() {
  if (!Waiting() && !unsyncedSince_) return;
  const auto now = Clock::now();
  if (unsyncedSince_ && now - *unsyncedSince_ >= options_.saveDelay) syncOwed_ = true;
  // Every write tries anyway; on its own, a failing save is tried again once per delay.
  const bool due = !failing_ || now - lastTry_ >= options_.saveDelay;
  if (due && (Waiting() || syncOwed_)) Save();
}

void SqliteKeyValueStore::Save() {
  ReportFoldFailure();
  lastTry_ = Clock::now();
  std::optional<std::string> error;
  if (Waiting()) {
    error = Commit();
    if (!error && walMode_ && !unsyncedSince_) unsyncedSince_ = lastTry_;
  }
  if (!error && syncOwed_) {
    if (unsyncedSince_) error = SyncLog();
    if (!error) {
      syncOwed_ = false;
      unsyncedSince_.reset();
    }
  }
  if (error) {
    if (!failing_)
      log_.Warning(file_.string() + ": saving is failing (" + *error +
                   "); the game goes on with its values in memory and saves them once it can.");
    failing_ = true;
  } else if (failing_ && !Waiting()) {
    failing_ = false;
    log_.Info(file_.string() + ": saving works again; every change has been saved.");
  }
}

std::optional<std::string> SqliteKeyValueStore::Commit() {
  auto error = Step(begin_.get());
  if (!error && clearWaiting_) error = Step(deleteAll_.get());
  sqlite3_stmt* upsert = upsert_.get();
  for (auto it = waiting_.begin(); !error && it != waiting_.end(); ++it) {
    const std::string& key = *it;
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), kStatic);
    const Value& value = values_.at(key);
    if (const auto* n = std::get_if<std::int32_t>(&value)) {
      sqlite3_bind_int(upsert, 2, *n);
    } else {
      const auto& text = std::get<std::string>(value);
      sqlite3_bind_text(upsert, 2, text.data(), static_cast<int>(text.size()), kStatic);
    }
    error = Step(upsert);
  }
  if (!error) error = Step(commit_.get());
  if (error) {
    // A statement that failed may have ended the transaction itself, or left it open.
    if (!sqlite3_get_autocommit(db_.get())) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    return error;
  }
  waiting_.clear();
  clearWaiting_ = false;
  return std::nullopt;
}

std::optional<std::string> SqliteKeyValueStore::Step(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  // Read before the reset, which may set a message of its own.
  std::optional<std::string> error;
  if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_.get());
  sqlite3_reset(statement);
  // The bound texts are the store's own: no pointer to them may outlive this call.
  sqlite3_clear_bindings(statement);
  return error;
}

std::optional<std::string> SqliteKeyValueStore::SyncLog() {
  // The log's own file, synced as synchronous=FULL would at a commit. It also syncs what the
  // commits before it wrote, which synchronous=FULL on every commit would have cost a sync each.
  sqlite3_file* log = nullptr;
  if (sqlite3_file_control(db_.get(), "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log ||
      !log->pMethods)
    return "the write-ahead log is not open";
  const int rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
  if (rc != SQLITE_OK) return std::string("syncing the write-ahead log: ") + sqlite3_errstr(rc);
  return std::nullopt;
}

int SqliteKeyValueStore::OnBusy(void* self, int attempt) {
  // SQLite's own timeout sleeps a whole millisecond at the first refusal. The fold thread
  // holds the write lock for microseconds at times (when it reads the log's index while a
  // commit rewrites it, it rereads under that lock), so the first waits here are short ones.
  static constexpr int kFirstWaitsUs[] = {0, 10, 20, 50, 100, 200, 500};
  constexpr int kFirst = static_cast<int>(std::size(kFirstWaitsUs));
  constexpr int kLaterWaitUs = 1000;
  const auto& store = *static_cast<const SqliteKeyValueStore*>(self);
  // Saving already fails and is tried again later: a frame need not wait for the lock again.
  if (store.failing_) return 0;
  const long timeoutUs = 1000L * store.options_.busyTimeoutMs;
  long waitedUs = 0;
  for (int i = 0; i < std::min(attempt, kFirst); ++i) waitedUs += kFirstWaitsUs[i];
  if (attempt > kFirst) waitedUs += static_cast<long>(attempt - kFirst) * kLaterWaitUs;
  const int waitUs = attempt < kFirst ? kFirstWaitsUs[attempt] : kLaterWaitUs;
  if (timeoutUs <= 0 || waitedUs + waitUs > timeoutUs) return 0;
  if (waitUs == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::microseconds(waitUs));
  return 1;
}

int SqliteKeyValueStore::OnWalCommit(void* self, sqlite3* db, const char* dbName, int framesInLog) {
  auto& store = *static_cast<SqliteKeyValueStore*>(self);
  if (framesInLog < store.options_.foldAfterPages) return SQLITE_OK;
  // Asked again after every commit past the point: a fold under way may have started before
  // this commit, and then only the next one takes it in.
  if (store.folds_) {
    store.folds_->Ask();
    return SQLITE_OK;
  }
  // Without the thread, the fold happens here, stalling this write. Passive: it never waits
  // for a reader. The next write then starts the log from its beginning again.
  const int rc = sqlite3_wal_checkpoint_v2(db, dbName, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK)
    store.log_.Warning(store.file_.string() + ": could not fold the write-ahead log (" + sqlite3_errmsg(db) + ").");
  // The commit has already happened; an error code here would make that write look failed.
  return SQLITE_OK;
}

void SqliteKeyValueStore::ReportFoldFailure() {
  if (!folds_) return;
  if (auto error = folds_->TakeFailure())
    log_.Warning(file_.string() + ": could not fold the write-ahead log in the background (" + *error +
                 "); the writes are kept in the log and it will be tried again.");
}

bool SqliteKeyValueStore::FoldsIdle() const { return !folds_ || folds_->Idle(); }

void SqliteKeyValueStore::Checkpoint() {
  if (Waiting() || unsyncedSince_) {
    syncOwed_ = true;
    Save();
  }
  // A disk that refuses the log's writes would refuse the fold's as well: saving is failing
  // has been said, and the next checkpoint or the closing connection folds.
  if (!walMode_ || failing_) return;
  ReportFoldFailure();
  std::unique_lock<std::mutex> held;
  if (folds_) held = folds_->HoldFolds();
  const int rc = sqlite3_wal_checkpoint_v2(db_.get(), "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK)
    log_.Warning(file_.string() + ": could not fold the write-ahead log (" + sqlite3_errmsg(db_.get()) + ").");
}

}  // namespace tiedown
