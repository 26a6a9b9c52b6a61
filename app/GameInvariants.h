#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Game.h"
#include "LevelReportCheck.h"
#include "platform/log/CapturingLogSink.h"

namespace tiedown {

class Window;

/// What must hold in a running game after every step a player takes, seen from inside it:
/// no error in the log; the stored level is the launch's first level plus the wins reported
/// and the levels skipped for a watched rewarded ad;
/// the analytics file's lines are whole and its level reports paired (`LevelReportCheck`),
/// with an attempt reported open exactly while the gameplay manager has one; only the
/// windows that the game's state allows are open (an outcome's window once its delay has
/// passed), and the blocker is up only while a window
/// animates; each settings toggle shows its stored switch; every lock end and locker agree on
/// which holds which, and once the ride has started no lock end rests anywhere but at its
/// own rest pose or on a locker.
///
/// It listens to the game's log from construction to destruction.
class GameInvariants {
 public:
  /// `expectedLevel`: the stored level the launch must start on (what the launches before it
  /// left), or none for the first launch on a folder.
  GameInvariants(Game& game, std::optional<int> expectedLevel);
  ~GameInvariants();
  GameInvariants(const GameInvariants&) = delete;
  GameInvariants& operator=(const GameInvariants&) = delete;

  /// The first broken rule, described; none when all hold. `quit`: the game has quit, so
  /// only the log and the analytics file are left to read.
  std::optional<std::string> Check(bool quit = false);

  const LevelReportCheck& Reports() const { return reports_; }
  int StartLevel() const { return startLevel_.value_or(0); }
  /// Level set-ups loaded so far (each `Home`).
  int SetupsLoaded() const { return setups_; }
  /// For each attempt given up by going home, the number of analytics lines this launch had
  /// written by then: a reader of the whole file gives the attempt up at the same place.
  const std::vector<int>& AbandonedAt() const { return abandonedAt_; }

 private:
  std::optional<std::string> CheckLog();
  std::optional<std::string> CheckAnalytics();
  std::optional<std::string> CheckAttempt();
  std::optional<std::string> CheckWindows();
  std::optional<std::string> CheckToggles();
  std::optional<std::string> CheckRopes();

  Game& game_;
  CapturingLogSink log_;
  std::size_t logSeen_ = 0;
  std::optional<int> expectedLevel_;
  std::optional<int> startLevel_;
  std::filesystem::path analyticsFile_;
  std::uintmax_t analyticsRead_ = 0;
  LevelReportCheck reports_;
  int linesRead_ = 0;
  std::vector<int> abandonedAt_;
  const SceneObject* setup_ = nullptr;
  int setups_ = 0;
  // Windows open where the state does not allow them, since when (real seconds).
  std::map<const Window*, double> strayWindows_;
  // The last win or loss on the set-up shown now: "win", "lose" or empty.
  std::string outcome_;
  // When that outcome was read (scaled seconds): its window opens a set delay later.
  double outcomeAt_ = 0;
  // Levels skipped for a watched rewarded ad.
  int skips_ = 0;
};

}  // namespace tiedown
