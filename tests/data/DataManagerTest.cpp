/*
 * Exercises the saved-data manager over a memory store, a recording wrapper and a SQLite file. The
 * fixture builds a world with the core managers; a test chooses or fills the store first, then
 * adds the manager and runs a frame, in which an unseeded store gets its defaults. From there the
 * tests act through direct calls or bus messages and compare the store, the getters, the coin
 * announcements and the log.
 */
#include "data/DataManager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <limits>
#include <vector>

#include "core/EventManager.h"
#include "support/TestWorld.h"
#include "platform/store/SqliteKeyValueStore.h"
#include "TempDir.h"

namespace tiedown::test {
namespace {

// Stand-ins for the interface's window and element kinds, which the bus carries without
// knowing them (the interface stands on the core, not under it).
enum class WindowType : std::int32_t { None = 0, MainMenu = 20, Settings = 50 };
enum class UIElementType : std::int32_t { None = 0, StartRideButton = 10 };

// A name with a number. The coin balance test reuses it with a case label in place of the key.
struct Stored {
  const char* key;
  int value;
};
// The first-launch defaults, in the order they are written.
constexpr Stored kDefaults[] = {
    {"Coins", 0},          {"LevelCount", 0},     {"Level", 1},      {"SoundState", 1},
    {"MusicState", 1},     {"VibrationState", 1}, {"AdsRemoved", 0}, {"FirstLaunch", 1},
};

/// Passes everything to a memory store and notes each integer write.
class RecordingStore final : public IKeyValueStore {
 public:
  // The list is borrowed, so it must outlive the store. A test can let a coin listener append to
  // the same list, which puts writes and announcements in one sequence.
  explicit RecordingStore(std::vector<std::string>& events) : events_(events) {}
  bool HasKey(const std::string& key) const override { return inner_.HasKey(key); }
  std::optional<std::int32_t> GetInt(const std::string& key) const override { return inner_.GetInt(key); }
  void SetInt(const std::string& key, std::int32_t value) override {
    events_.push_back(key + "=" + std::to_string(value));
    inner_.SetInt(key, value);
  }
  std::optional<std::string> GetString(const std::string& key) const override { return inner_.GetString(key); }
  void SetString(const std::string& key, const std::string& value) override { inner_.SetString(key, value); }
  void DeleteAll() override { inner_.DeleteAll(); }

 private:
  std::vector<std::string>& events_;
  MemoryKeyValueStore inner_;
};

class DataManagerTest : public ::testing::Test {
 protected:
  DataManagerTest() { w.WithCoreManagers(); }

  /// The manager after its first frame; coin announcements land in `heard` from the start.
  DataManager& Start() {
    // Stored keys or another store must be in place before this call, since the frame run here is
    // the one that seeds. The listener goes on before that frame, or the announcement made while
    // seeding would be missed.
    auto& dm = w.Add<DataManager>();
    dm.OnCoinsChange.Add(this, [this](int coins) { heard.push_back(coins); });
    w.Frame();
    return dm;
  }
  // Returns the memory store even when a test has pointed services().store elsewhere, so such a
  // test can't check the manager's writes through it.
  MemoryKeyValueStore& store() { return w.services().memoryStore; }
  void Send(Message message, const MessageParameters& parameters = MessageParameters::Empty()) {
    EventManager::Instance()->Event(message, parameters);
  }
  void ExpectDefaults() {
    for (const Stored& s : kDefaults) EXPECT_EQ(store().GetInt(s.key), s.value) << s.key;
    // The loop proves that the defaults are there; the size proves that no other key is.
    EXPECT_EQ(store().Size(), std::size(kDefaults));
  }

  TestWorld w;
  std::vector<int> heard;
};

TEST_F(DataManagerTest, FirstFrameOnAnEmptyStoreSeedsTheDefaultsAndAnnouncesZeroCoins) {
  Start();
  ExpectDefaults();
  EXPECT_EQ(heard, std::vector<int>{0});
  EXPECT_TRUE(w.log().Lines().empty());
}

// "FirstLaunch" goes last, so a launch cut short while seeding seeds again next time.
TEST_F(DataManagerTest, SeedingWritesFirstLaunchLast) {
  std::vector<std::string> events;
  RecordingStore recording(events);
  w.services().store = &recording;
  auto& dm = w.Add<DataManager>();
  dm.OnCoinsChange.Add(this, [&](int coins) { events.push_back("heard " + std::to_string(coins)); });
  w.Frame();

  std::vector<std::string> expected;
  // Builds the expected sequence: Coins=0, then "heard 0" straight after that first write, then
  // LevelCount=0 and so on to FirstLaunch=1, nine entries in all.
  for (const Stored& s : kDefaults) {
    expected.push_back(std::string(s.key) + "=" + std::to_string(s.value));
    if (expected.size() == 1) expected.push_back("heard 0");
  }
  EXPECT_EQ(events, expected);
}

TEST_F(DataManagerTest, LaterLaunchKeepsTheStoreAndWritesZeroForMissingKeys) {
  // With FirstLaunch already stored, the first frame seeds nothing and announces no coins.
  store().SetInt("FirstLaunch", 1);
  store().SetInt("Coins", 30);
  store().SetInt("MusicState", 0);
  auto& dm = Start();

  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(dm.Coins(), 30);
  EXPECT_EQ(dm.MusicState(), 0);
  // Must come before the call to Level(), because that read itself stores a 0 under the missing
  // key.
  EXPECT_FALSE(store().HasKey("Level"));
  EXPECT_EQ(dm.Level(), 0);  // not the first-launch 1
  EXPECT_EQ(store().GetInt("Level"), 0);
  EXPECT_EQ(dm.GetInt("Anything"), 0);
  EXPECT_EQ(store().GetInt("Anything"), 0);
}

TEST_F(DataManagerTest, DeletingLeavesExactlyTheDefaults) {
  const struct {
    const char* how;
    void (*run)(DataManager&);
  } ways[] = {
      {"DeletaData message", [](DataManager&) { EventManager::Instance()->Event(Message::DeletaData); }},
      {"DeleteData call", [](DataManager& dm) { dm.DeleteData(); }},
  };
  // Keeps the start from seeding, so the defaults checked in the loop can only come from the
  // deletion.
  store().SetInt("FirstLaunch", 1);
  auto& dm = Start();
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    // Dirties the store again for each way; otherwise the defaults left by the first would let the
    // second pass without doing anything. The extra string key shows that deletion clears keys the
    // manager doesn't define.
    store().SetInt("Level", 7);
    store().SetInt("Coins", 50);
    store().SetString("Custom", "kept by a tool");
    heard.clear();

    way.run(dm);

    ExpectDefaults();
    EXPECT_FALSE(store().HasKey("Custom"));
    EXPECT_EQ(heard, std::vector<int>{0});
  }
}

TEST_F(DataManagerTest, CoinBalanceIsNeverNegative) {
  auto& dm = Start();
  const Stored cases[] = {
      {"negative", -5},
      {"lowest int", std::numeric_limits<int>::min()},
      {"zero", 0},
      {"positive", 12},
  };
  for (const Stored& c : cases) {
    SCOPED_TRACE(c.key);
    heard.clear();
    dm.SetCoins(c.value);
    // Both -5 and the lowest int become 0, while 12 stays 12. The store, the getter and the
    // announcement must agree on the clamped value, and setting 0 on a balance that is already 0
    // still announces once.
    const int expected = c.value < 0 ? 0 : c.value;
    EXPECT_EQ(store().GetInt("Coins"), expected);
    EXPECT_EQ(dm.Coins(), expected);
    EXPECT_EQ(heard, std::vector<int>{expected});
  }
}

TEST_F(DataManagerTest, ToggleMessagesStoreTheirFirstBool) {
  auto& dm = Start();
  const struct {
    Message message;
    const char* key;
    int (DataManager::*read)() const;
  } toggles[] = {
      {Message::ToggleSounds, "SoundState", &DataManager::SoundState},
      {Message::ToggleMusic, "MusicState", &DataManager::MusicState},
      {Message::ToggleVibration, "VibrationState", &DataManager::VibrationState},
  };
  const struct {
    const char* what;
    MessageParameters parameters;
    int stored;
  } sends[] = {
      {"true", {true}, 1},
      {"false", {false}, 0},
      {"no parameter", {}, 0},  // Get<bool> yields false
      {"a bool after a window", {WindowType::Settings, true}, 1},
  };
  // Runs every send against every switch, so a message wired to the wrong key or getter fails
  // under a trace that names the pair.
  for (const auto& toggle : toggles) {
    for (const auto& send : sends) {
      SCOPED_TRACE(std::string(toggle.key) + ", " + send.what);
      store().SetInt(toggle.key, 7);  // neither 0 nor 1: the write must happen
      Send(toggle.message, send.parameters);
      EXPECT_EQ(store().GetInt(toggle.key), send.stored);
      EXPECT_EQ((dm.*toggle.read)(), send.stored);
    }
  }
}

TEST_F(DataManagerTest, OtherMessagesChangeNothing) {
  Start();
  // ToggleWindow also carries a bool; it is not a settings switch.
  Send(Message::ToggleWindow, {WindowType::Settings, false});
  // The three switches are seeded as 1, so a false taken from one of these messages by mistake
  // would show up as a 0.
  Send(Message::ToggleUIElement, {UIElementType::StartRideButton, false});
  Send(Message::Victory);
  ExpectDefaults();
}

TEST_F(DataManagerTest, StringsRoundTripAndAMissingOneIsAnErrorThatWritesNothing) {
  auto& dm = Start();
  dm.SetString("Name", "driver");
  EXPECT_EQ(dm.GetString("Name"), "driver");
  // An empty log here ties the error checked below to the read of the missing key alone.
  EXPECT_TRUE(w.log().Lines().empty());

  EXPECT_EQ(dm.GetString("Missing"), std::nullopt);
  EXPECT_EQ(w.log().Texts(LogLevel::Error), std::vector<std::string>{"No such key in saved data."});
  // Unlike the integer getter, which stores a 0 for a missing key, the string getter must leave
  // the store as it was.
  EXPECT_FALSE(dm.HasKey("Missing"));
}

// A hand-edited store: the wrong kind reads as nothing useful, and is never overwritten by a read.
TEST_F(DataManagerTest, ValueOfTheWrongKindReadsAsZeroAndIsLeftInPlace) {
  store().SetInt("FirstLaunch", 1);
  store().SetString("Level", "seven");
  auto& dm = Start();

  // The key exists but holds text, so the result is 0 without the write-back that a missing key
  // gets.
  EXPECT_EQ(dm.Level(), 0);
  EXPECT_EQ(store().GetString("Level"), "seven");
  EXPECT_EQ(w.log().Count(LogLevel::Warning, "\"Level\""), 1);

  // Drops the warning about Level, so the counts below belong to the string read only.
  w.log().Clear();
  EXPECT_EQ(dm.GetString("FirstLaunch"), std::nullopt);
  EXPECT_EQ(w.log().Count(LogLevel::Warning, "\"FirstLaunch\""), 1);
  EXPECT_EQ(w.log().Count(LogLevel::Error), 0);  // the key exists: not "No such key"

  dm.SetLevel(2);  // a deliberate write replaces it
  EXPECT_EQ(dm.Level(), 2);
}

TEST_F(DataManagerTest, ListensToTheBusFromCreationUntilDestruction) {
  auto& dm = Start();
  const auto listed = [&] {
    for (const auto& s : EventManager::Instance()->Subscribers())
      if (s.TryGet() == static_cast<ISubscriber*>(&dm)) return true;
    return false;
  };
  EXPECT_TRUE(listed());
  const std::size_t before = EventManager::Instance()->Subscribers().size();
  w.scene().Destroy(dm.GetSceneObject());
  w.Frame();
  // Compares the count instead of calling `listed` again, because `dm` refers to a destroyed
  // object after that frame.
  EXPECT_EQ(EventManager::Instance()->Subscribers().size(), before - 1);
}

TEST_F(DataManagerTest, SeededSqliteStoreIsNotSeededAgainOnTheNextLaunch) {
  TempDir folder;
  const auto file = folder / "prefs.sqlite3";
  {
    auto opened = SqliteKeyValueStore::Open(file, w.services().log);
    ASSERT_TRUE(opened.store) << opened.reason;
    w.services().store = opened.store.get();
    Start().SetCoins(40);
    w.Quit();
    // The fixture's world outlives the SQLite store, which closes with this block, so the pointer
    // is moved back first. Quitting comes before that, while the manager's store is still open.
    w.services().store = &w.services().memoryStore;
  }
  TestWorld next;
  next.WithCoreManagers();
  auto opened = SqliteKeyValueStore::Open(file, next.services().log);
  ASSERT_TRUE(opened.store) << opened.reason;
  next.services().store = opened.store.get();
  auto& dm = next.Add<DataManager>();
  int calls = 0;
  dm.OnCoinsChange.Add(this, [&](int) { ++calls; });
  next.Frame();
  EXPECT_EQ(dm.Coins(), 40);
  // A missing key would read as 0, so the 1 shows that the seeded value came back from the file.
  EXPECT_EQ(dm.Level(), 1);
  EXPECT_EQ(calls, 0);
  // `opened` is declared after `next` and so is destroyed before it; quitting here ends the run
  // while the store is still open.
  next.Quit();
}

// A save refused by a lock another program holds must not hold the game back: the balance
// changes and listeners hear it, one warning says saving fails, and the balance is saved once
// the lock is gone.
TEST_F(DataManagerTest, RefusedCoinSaveStillChangesTheBalanceAndSavesItLater) {
  TempDir folder;
  const auto file = folder / "prefs.sqlite3";
  // With a timeout of 0 a locked database refuses at once instead of making the write wait.
  auto opened = SqliteKeyValueStore::Open(file, w.services().log, {.busyTimeoutMs = 0});
  ASSERT_TRUE(opened.store) << opened.reason;
  w.services().store = opened.store.get();
  auto& dm = Start();
  // Saved before the lock is taken, so a 35 in the reopened file can only come from the refused
  // save being made later.
  dm.SetCoins(20);

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's write lock straight away, without needing a write of its own.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  heard.clear();
  dm.SetCoins(35);
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  EXPECT_EQ(heard, std::vector<int>{35});
  EXPECT_EQ(dm.Coins(), 35);
  EXPECT_EQ(w.log().Count(LogLevel::Warning, "saving is failing"), 1);
  EXPECT_EQ(w.log().Count(LogLevel::Error), 0);
  w.Quit();
  w.services().store = &w.services().memoryStore;
  // Closes the first connection, so the value checked next is read from the file and not from
  // anything the old store still held.
  opened.store.reset();
  auto reopened = SqliteKeyValueStore::Open(file, w.services().log);
  ASSERT_TRUE(reopened.store) << reopened.reason;
  EXPECT_EQ(reopened.store->GetInt("Coins"), 35);
}

}  // namespace
}  // namespace tiedown::test
