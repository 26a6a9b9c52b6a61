#pragma once

#include <optional>
#include <string>

namespace tiedown {

/// Reads the lines of `analytics.jsonl` in order and says what is wrong with the level
/// reports among them: a line that is not one whole JSON object of "event", "time" and
/// (for the level reports) "parameters"; a level report without its keys in their order; a
/// `level_start` while the attempt before it has no finish; a win or loss with no attempt
/// open; a finish whose "level" or "level_count" does not match its start; an attempt
/// count that does not go up by one from one start to the next.
///
/// A win reports the next level; a loss or a restart the level played. A restart may also
/// follow an attempt that has already ended (the retry after a loss, a restart after a win).
/// An attempt left without a finish (the player went home, the app was closed) is given up
/// with `Abandon`.
class LevelReportCheck {
 public:
  /// One line of the file, without its line break; empty when it is sound.
  std::optional<std::string> Line(const std::string& text);
  /// The attempt open now ends without a report.
  void Abandon() { open_ = false; }
  bool AttemptOpen() const { return open_; }
  int Starts() const { return starts_; }
  int Wins() const { return wins_; }
  /// The result of the last level_finish: "win", "lose", "restart", or empty before one.
  const std::string& LastResult() const { return lastResult_; }

 private:
  std::optional<std::string> Start(int level, int count);
  std::optional<std::string> Finish(const std::string& result, int level, int count);

  bool open_ = false;
  bool any_ = false;
  // The last attempt's start, and the level a restart after it reports.
  int level_ = 0, count_ = 0, restartLevel_ = 0;
  int starts_ = 0, wins_ = 0;
  std::string lastResult_;
};

}  // namespace tiedown
