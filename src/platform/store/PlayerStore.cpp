#include "platform/store/PlayerStore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <system_error>

#include "platform/store/MemoryKeyValueStore.h"
#include "platform/store/SqliteKeyValueStore.h"

namespace tiedown {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNotSaved = "progress will not be saved this session.";

// Why the folder cannot hold the store, or nothing when it can. Writing a probe file is the
// one test that also covers read-only mounts and permissions (which root ignores).
std::optional<std::string> FolderProblem(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return ec.message();
  if (!fs::is_directory(dir, ec)) return "it is not a folder";
  const fs::path probe = dir / ".write-probe";
  std::FILE* f = std::fopen(probe.c_str(), "wb");
  if (!f) return std::strerror(errno);
  const bool written = std::fputs("x", f) >= 0;
  const bool closed = std::fclose(f) == 0;
  fs::remove(probe, ec);
  if (!written || !closed) return "a test file could not be written";
  return std::nullopt;
}

std::string LocalTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

fs::path WithSuffix(const fs::path& file, const char* suffix) { return fs::path(file.string() + suffix); }

// A name next to the file that nothing holds yet, so an earlier set-aside file is never replaced.
fs::path FreeAsideName(const fs::path& file) {
  const std::string base = file.string() + ".corrupt-" + LocalTimestamp();
  fs::path candidate = base;
  std::error_code ec;
  for (int n = 2; fs::exists(candidate, ec) || fs::exists(WithSuffix(candidate, "-wal"), ec); ++n)
    candidate = base + "-" + std::to_string(n);
  return candidate;
}

// Moves the file and its -wal and -shm aside; the new name, or nothing (with `error` set).
// A -wal left in place would be replayed into the fresh store, so failing to move it fails all.
std::optional<fs::path> SetAside(const fs::path& file, std::string& error) {
  const fs::path aside = FreeAsideName(file);
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path companion = WithSuffix(file, suffix);
    if (!fs::exists(companion, ec)) continue;
    fs::rename(companion, WithSuffix(aside, suffix), ec);
    if (ec) {
      error = "moving " + companion.string() + ": " + ec.message();
      return std::nullopt;
    }
  }
  return aside;
}

// The fallback when the file cannot be written: what it holds, in memory. The one warning says
// whether the saved progress could be read.
std::unique_ptr<IKeyValueStore> InMemory(const fs::path& file, const std::string& problem, Log& log) {
  std::error_code ec;
  if (fs::exists(file, ec)) {
    auto read = SqliteKeyValueStore::ReadCopy(file);
    if (read) {
      log.Warning(problem + "; the saved progress in " + file.string() + " was read, but " + kNotSaved);
      return std::make_unique<MemoryKeyValueStore>(std::move(read).Value());
    }
    log.Warning(problem + "; the saved progress in " + file.string() + " could not be read either (" +
                read.ErrorMessage() + "), and " + kNotSaved);
    return std::make_unique<MemoryKeyValueStore>();
  }
  log.Warning(problem + "; " + kNotSaved);
  return std::make_unique<MemoryKeyValueStore>();
}

}  // namespace

std::unique_ptr<IKeyValueStore> OpenPlayerStore(const fs::path& dataDir, Log& log) {
  const fs::path file = dataDir / kPlayerStoreFileName;
  if (auto problem = FolderProblem(dataDir))
    return InMemory(file, "The data folder " + dataDir.string() + " cannot be written (" + *problem + ")", log);
  SqliteKeyValueStore::Options options;
  options.durableKeys.assign(kPlayerProgressKeys.begin(), kPlayerProgressKeys.end());
  auto opened = SqliteKeyValueStore::Open(file, log, options);
  if (opened.status == SqliteKeyValueStore::OpenStatus::BadFile) {
    std::string error;
    const auto aside = SetAside(file, error);
    if (!aside) {
      log.Warning("The saved data " + file.string() + " is unreadable (" + opened.reason +
                  ") and could not be moved aside (" + error + "); " + kNotSaved);
      return std::make_unique<MemoryKeyValueStore>();
    }
    log.Warning("The saved data " + file.string() + " is unreadable (" + opened.reason + "); it was moved to " +
                aside->string() + " and a fresh save was started.");
    opened = SqliteKeyValueStore::Open(file, log, options);
  }
  if (opened.status != SqliteKeyValueStore::OpenStatus::Opened)
    return InMemory(file, "The saved data " + file.string() + " cannot be opened (" + opened.reason + ")", log);
  return std::move(opened.store);
}

std::unique_ptr<IKeyValueStore> ReadPlayerStoreIntoMemory(const fs::path& dataDir, Log& log) {
  const fs::path file = dataDir / kPlayerStoreFileName;
  std::error_code ec;
  if (!fs::exists(file, ec)) return std::make_unique<MemoryKeyValueStore>();
  auto read = SqliteKeyValueStore::ReadCopy(file);
  if (read) return std::make_unique<MemoryKeyValueStore>(std::move(read).Value());
  log.Warning("The saved data " + file.string() + " could not be read (" + read.ErrorMessage() + "); starting empty");
  return std::make_unique<MemoryKeyValueStore>();
}

}  // namespace tiedown
