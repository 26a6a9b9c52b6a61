/*
 * Replays the winning assignment stored in each level and tallies how many replays still win. A
 * game loaded in this process first yields the assignments. Each level then becomes a run of
 * rides, and every ride is played in a forked child whose exit status carries the outcome back.
 * The parent stores statuses by ride index, so children may finish in any order without disturbing
 * the report.
 */
#include "WinRobustness.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <thread>

#include "Game.h"
#include "gameplay/Level.h"
#include "gameplay/LevelManager.h"

namespace tiedown {
namespace {

// Seed 0 in `variation` marks the rounded replay; the tally tells the two kinds apart by it alone.
struct Ride {
  std::size_t level = 0;  // index into the figures
  LevelChecker::DragVariation variation;
};

// Returns an empty list when the scene does not load, which leaves `Run` with no rides and totals
// of zero.
std::vector<std::vector<int>> RecordedWins(const WinRobustness::Options& o) {
  std::vector<std::vector<int>> wins;
  const std::filesystem::path data = std::filesystem::temp_directory_path() / ("tiedown-vary-" + std::to_string(getpid()));
  Game::Options g;
  g.assetDir = o.assetDir;
  g.dataDir = data;
  g.scene = o.scene;
  {
    // The inner scope destroys the game before its data folder is removed.
    Game game(g);
    // The managers reach their singletons on the first frame.
    if (game.Load() && (game.Frames(1), LevelManager::Instance()))
      for (const auto& level : LevelManager::Instance()->levels) wins.push_back(level->winningAssignment);
    game.Quit();
  }
  std::error_code ignored;
  std::filesystem::remove_all(data, ignored);
  return wins;
}

}  // namespace

std::vector<WinRobustness::LevelFigures> WinRobustness::Run(std::ostream& out) const {
  const std::vector<std::vector<int>> wins = RecordedWins(options_);
  // Two levels with 8 trials make 18 rides: 9 per level, the rounded one first.
  std::vector<Ride> rides;
  for (std::size_t l = 0; l < wins.size(); ++l) {
    rides.push_back({l, {0, 1.0f / 1024, 0, 0}});  // the rounded replay: the checker's path and timing
    for (int t = 1; t <= options_.trials; ++t)
      rides.push_back({l, {static_cast<unsigned>(t), 1.0f / 1024, options_.straysPixels, options_.waitFrames}});
  }
  // `hardware_concurrency` may return 0, and with no workers the loop below would never start a
  // ride.
  const unsigned workers = options_.workers ? options_.workers : std::max(1u, std::thread::hardware_concurrency());
  // 3 stands for a ride without an outcome, and stays in place where `fork` fails.
  std::vector<int> results(rides.size(), 3);
  std::map<pid_t, std::size_t> running;
  std::size_t next = 0;
  // Fills the free slots, then blocks until one child ends.
  while (next < rides.size() || !running.empty()) {
    while (next < rides.size() && running.size() < workers) {
      const pid_t child = fork();
      if (child == 0) {
        if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(3);
        LevelChecker::Options play;
        play.assetDir = options_.assetDir;
        play.scene = options_.scene;
        play.variation = rides[next].variation;
        // `_exit` keeps the child from flushing stdio buffers copied from the parent or running
        // its exit handlers.
        _exit(static_cast<int>(LevelChecker::Play(play, static_cast<int>(rides[next].level) + 1, wins[rides[next].level])));
      }
      if (child < 0) {
        ++next;
        continue;
      }
      running[child] = next++;
    }
    int status = 0;
    const pid_t done = wait(&status);
    if (done <= 0) break;
    results[running[done]] = WIFEXITED(status) ? WEXITSTATUS(status) : 3;
    running.erase(done);
  }
  std::vector<LevelFigures> figures(wins.size());
  for (std::size_t l = 0; l < wins.size(); ++l) figures[l].level = static_cast<int>(l) + 1;
  for (std::size_t r = 0; r < rides.size(); ++r) {
    LevelFigures& f = figures[rides[r].level];
    const bool won = results[r] == static_cast<int>(LevelChecker::Outcome::Won);
    if (rides[r].variation.seed == 0) {
      f.roundedWins = won;
    } else {
      // Rides that ended without an outcome count as trials too.
      ++f.trials;
      f.strayedWins += won ? 1 : 0;
    }
  }
  int rounded = 0, strayed = 0, trials = 0;
  for (const LevelFigures& f : figures) {
    char line[160];
    std::snprintf(line, sizeof line, "level %d: rounded replay %s, hand-like drags won %d of %d", f.level,
                  f.roundedWins ? "won" : "LOST", f.strayedWins, f.trials);
    out << line << "\n";
    rounded += f.roundedWins ? 1 : 0;
    strayed += f.strayedWins;
    trials += f.trials;
  }
  char total[160];
  // With 12 wins in 16 trials this prints 75%; without trials, 0%.
  std::snprintf(total, sizeof total, "levels vary: rounded replays won %d of %zu, hand-like drags won %d of %d (%.0f%%)",
                rounded, figures.size(), strayed, trials, trials ? 100.0 * strayed / trials : 0.0);
  out << total << "\n";
  return figures;
}

}  // namespace tiedown
