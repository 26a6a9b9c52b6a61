// Power cuts at random moments of a player's sessions, on a disk that loses every write not
// yet synced. TIEDOWN_POWER_LOSS_ROUNDS=N runs N rounds instead of the quick default.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "DiskVfs.h"
#include "TempDir.h"
#include "platform/log/CapturingLogSink.h"
#include "platform/store/PlayerStore.h"
#include "platform/store/SqliteKeyValueStore.h"

namespace tiedown::test {
namespace {

using Stored = std::optional<std::int32_t>;  // nothing: the key is not there

/// What the game was told was saved, key by key and in order, and what was under way when
/// the power went (which may or may not have reached the disk).
class History {
 public:
  void InFlight(const std::string& key, Stored value) { inFlight_ = {{key, value}}; }
  void InFlightReset() {
    inFlight_.clear();
    for (auto& [key, values] : keys_) inFlight_.emplace(key, std::nullopt);
  }
  void Acknowledged(const std::string& key, Stored value) {
    keys_[key].push_back(value);
    inFlight_.clear();
  }
  void AcknowledgedReset() {
    for (auto& [key, values] : keys_) values.push_back(std::nullopt);
    inFlight_.clear();
  }

  /// How many acknowledged writes of `key` the disk no longer shows, `found` being what it
  /// holds: those after the latest acknowledged write of that value.
  int Lost(const std::string& key, Stored found) const {
    auto flying = inFlight_.find(key);
    if (flying != inFlight_.end() && flying->second == found) return 0;
    auto it = keys_.find(key);
    if (it == keys_.end()) return found ? 1 : 0;  // a value nobody wrote: count it as wrong
    const auto& values = it->second;
    for (std::size_t i = values.size(); i-- > 0;)
      if (values[i] == found) return static_cast<int>(values.size() - 1 - i);
    return static_cast<int>(values.size()) + (found ? 1 : 0);
  }
  int Count() const {
    int n = 0;
    for (const auto& [key, values] : keys_) n += static_cast<int>(values.size());
    return n;
  }
  const std::map<std::string, std::vector<Stored>>& Keys() const { return keys_; }

 private:
  std::map<std::string, std::vector<Stored>> keys_;
  std::map<std::string, Stored> inFlight_;
};

struct Round {
  int acknowledged = 0;
  int lostDurable = 0;
  int lostNotes = 0;  // other keys' writes, synced within a second or at a pause
  std::int64_t syncs = 0;
  std::string problem;
};

/// Everything the file holds, read as a tool would after the power came back.
std::map<std::string, Stored> ReadBack(const std::filesystem::path& file, std::string& problem) {
  std::map<std::string, Stored> rows;
  if (!std::filesystem::exists(file)) return rows;
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* check = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
  if (sqlite3_step(check) != SQLITE_ROW || std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) != "ok")
    problem = std::string("integrity check: ") + sqlite3_errmsg(db);
  sqlite3_finalize(check);
  sqlite3_stmt* select = nullptr;
  // A file cut before its table was made holds none: an empty store.
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &select, nullptr) == SQLITE_OK) {
    while (sqlite3_step(select) == SQLITE_ROW)
      rows[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] = sqlite3_column_int(select, 1);
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  return rows;
}

// Up to three sessions of a player on a fresh install: first-launch seeding, level starts and
// wins, settings, a key outside the progress, pauses, now and then a reset.
Round PlayRound(unsigned seed) {
  std::mt19937 random(seed);
  const auto chance = [&](int outOf) { return random() % static_cast<unsigned>(outOf) == 0; };
  TempDir folder;
  const auto file = folder / "prefs.sqlite3";
  Log log;
  History history;
  int note = 0;
  int noteStored = 0;  // 0 once a reset deleted it
  int notePaused = 0;  // the note the store held at the last pause that the game came through
  Round round;
  {
    DiskVfs disk;
    disk.CutPowerAfter(1 + static_cast<std::int64_t>(random() % 600));
    for (int session = 0; session < 3 && !disk.PowerCut(); ++session) {
      SqliteKeyValueStore::Options options;
      options.durableKeys.assign(kPlayerProgressKeys.begin(), kPlayerProgressKeys.end());
      // A small fold point folds the log into the file in the background all the time.
      options.foldAfterPages = chance(2) ? 4 : SqliteKeyValueStore::kDefaultFoldAfterPages;
      auto opened = SqliteKeyValueStore::Open(file, log, options);
      if (!opened.store) break;  // the power went while it opened
      IKeyValueStore& store = *opened.store;
      const auto write = [&](const std::string& key, std::int32_t value) {
        history.InFlight(key, value);
        store.SetInt(key, value);
        if (!disk.PowerCut()) history.Acknowledged(key, value);
        return !disk.PowerCut();
      };
      const auto get = [&](const char* key) { return store.GetInt(key).value_or(0); };
      const auto seedFirstLaunch = [&] {
        for (const char* key : kPlayerProgressKeys) {
          const std::string k = key;
          const int value = k == "Level" || k.ends_with("State") || k == "FirstLaunch" ? 1 : 0;
          if (!write(k, value)) return false;
        }
        return true;
      };
      bool on = store.HasKey("FirstLaunch") || seedFirstLaunch();
      for (int action = 0; on && action < 40; ++action) {
        switch (random() % 6) {
          case 0: on = write("LevelCount", get("LevelCount") + 1); break;
          case 1: on = write("Level", get("Level") + 1) && write("Coins", get("Coins") + 5); break;
          case 2: {
            const char* setting = kPlayerProgressKeys[4 + random() % 3];
            on = write(setting, 1 - get(setting));
            break;
          }
          case 3: on = write("Note", noteStored = ++note); break;
          case 4:
            store.Checkpoint();
            if ((on = !disk.PowerCut())) notePaused = noteStored;
            break;
          case 5:
            if (!chance(10)) break;
            history.InFlightReset();
            store.DeleteAll();
            if (!(on = !disk.PowerCut())) break;
            history.AcknowledgedReset();
            noteStored = notePaused = 0;
            on = seedFirstLaunch();
            break;
        }
      }
      if (on) {
        store.Checkpoint();  // the app quits
        if (!disk.PowerCut()) notePaused = noteStored;
      }
    }
    if (!disk.PowerCut()) disk.CutPowerAfter(0);
    round.syncs = disk.Syncs();
    disk.RestoreSynced();
  }

  const auto found = ReadBack(file, round.problem);
  round.acknowledged = history.Count();
  for (const auto& [key, values] : history.Keys()) {
    auto it = found.find(key);
    const Stored value = it == found.end() ? Stored{} : it->second;
    if (key != "Note") {
      round.lostDurable += history.Lost(key, value);
    } else if (value.value_or(0) < notePaused && history.Lost(key, value) > 0) {
      ++round.lostNotes;
    }
  }
  return round;
}

int Rounds() {
  const char* rounds = std::getenv("TIEDOWN_POWER_LOSS_ROUNDS");
  return rounds ? std::atoi(rounds) : 150;
}

TEST(PowerLossTest, AcknowledgedProgressSurvivesEveryCutAndTheFileStaysIntact) {
  const int rounds = Rounds();
  int acknowledged = 0;
  int lost = 0;
  int lostNotes = 0;
  std::int64_t syncs = 0;
  for (int seed = 1; seed <= rounds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Round round = PlayRound(static_cast<unsigned>(seed));
    EXPECT_EQ(round.problem, "");
    EXPECT_EQ(round.lostDurable, 0);
    EXPECT_EQ(round.lostNotes, 0) << "a write from before a pause";
    acknowledged += round.acknowledged;
    lost += round.lostDurable;
    lostNotes += round.lostNotes;
    syncs += round.syncs;
  }
  std::cout << rounds << " rounds: " << acknowledged << " acknowledged writes, " << lost
            << " acknowledged progress writes lost, " << lostNotes << " paused writes lost, " << syncs << " syncs\n";
}

}  // namespace
}  // namespace tiedown::test
