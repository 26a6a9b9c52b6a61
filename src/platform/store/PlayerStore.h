#pragma once

#include <array>
#include <filesystem>
#include <memory>

#include "platform/store/IKeyValueStore.h"
#include "platform/log/Log.h"

namespace tiedown {

/// Name of the player's store file inside the data folder.
inline constexpr const char* kPlayerStoreFileName = "prefs.sqlite3";

/// The player's progress and settings: a write of one of these is on the disk before it
/// returns, so that no finished level, coin or setting the game has shown is lost to a power
/// loss. Other keys are synced within a second.
inline constexpr std::array<const char*, 8> kPlayerProgressKeys = {
    "Level", "LevelCount", "Coins", "AdsRemoved", "SoundState", "MusicState", "VibrationState", "FirstLaunch"};

/// The player's store in `dataDir` (created if missing), never null, never throwing.
///
/// - A store file that is unusable (not a database, damaged, a table of the wrong shape) is
///   renamed aside next to itself as `prefs.sqlite3.corrupt-YYYYMMDD-HHMMSS` (local time; its
///   -wal and -shm go with it), never deleted; one warning names both files, and a fresh store
///   is started so the game runs.
/// - A data folder that cannot be created or written, or a store file that cannot be used for
///   a reason that may pass (locked, read-only): one warning naming the folder or the file, and
///   an in-memory store, so that nothing is saved this session and nothing on disk is touched.
///   The store starts with what the file holds whenever it can be read, so saved progress
///   still shows.
///
/// The log must outlive the store.
std::unique_ptr<IKeyValueStore> OpenPlayerStore(const std::filesystem::path& dataDir, Log& log);

/// What the player's store in `dataDir` holds, read into memory and never written back (empty
/// when there is no file, with a warning when it cannot be read): for tools that play a saved
/// state in many forked copies at once, which must share no open database.
std::unique_ptr<IKeyValueStore> ReadPlayerStoreIntoMemory(const std::filesystem::path& dataDir, Log& log);

}  // namespace tiedown
