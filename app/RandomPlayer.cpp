/*
 * Forks one child per launch and learns what it did from its exit status and the files it leaves
 * in the work folder. The child runs `PlayLaunch`, which writes the steps, the action names and a
 * JSON result; `PlayOne` waits, adds them to the figures and settles on one fault text.
 * `CheckFromOutside` compares the data folder with the totals of all launches so far, so the
 * figures must be brought up to date before it runs. The data folder carries progress from launch
 * to launch, and a fault passes through `WriteScripts` to `Print`.
 */
#include "RandomPlayer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ActionPicker.h"
#include "Game.h"
#include "GameInvariants.h"
#include "HeadlessRunner.h"
#include "LevelReportCheck.h"
#include "platform/log/Log.h"
#include "platform/store/PlayerStore.h"

namespace tiedown {
namespace {

namespace fs = std::filesystem;

// A file that does not exist gives no lines, so a new data folder counts 0 analytics lines before
// its first launch.
std::vector<std::string> ReadLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What a sanitizer writes when it stops a program, or a runtime error UBSan reports.
std::optional<std::string> SanitizerReport(const std::string& text) {
  for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "UndefinedBehaviorSanitizer"}) {
    const auto at = text.find(mark);
    if (at == std::string::npos) continue;
    const auto begin = text.rfind('\n', at);
    const auto end = text.find('\n', at);
    // Returns the whole line around the mark. On the first line `begin` is npos, and the unsigned
    // arithmetic still works out: with `end` at 40 the length is 40 - npos - 1 = 40.
    return text.substr(begin == std::string::npos ? 0 : begin + 1, end == std::string::npos ? std::string::npos : end - begin - 1);
  }
  return std::nullopt;
}

/// What one launch in its child process did, handed to the parent as a JSON file.
struct Launch {
  int steps = 0, actions = 0, attempts = 0, setups = 0, wins = 0, startLevel = 0, endLevel = 0;
  std::string fault, action;
  std::vector<int> abandonedAt;

  nlohmann::json ToJson() const {
    return {{"abandonedAt", abandonedAt}, {"steps", steps}, {"actions", actions}, {"attempts", attempts}, {"setups", setups}, {"wins", wins},
            {"startLevel", startLevel}, {"endLevel", endLevel}, {"fault", fault}, {"action", action}};
  }
  static std::optional<Launch> Read(const fs::path& file) {
    // A child that died before writing its result leaves no text to parse, which gives nullopt
    // here; `PlayOne` treats that as a launch without a result.
    const auto j = nlohmann::json::parse(ReadText(file), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    Launch l;
    l.steps = j.value("steps", 0), l.actions = j.value("actions", 0), l.attempts = j.value("attempts", 0);
    l.setups = j.value("setups", 0), l.wins = j.value("wins", 0), l.startLevel = j.value("startLevel", 0);
    l.endLevel = j.value("endLevel", 0), l.fault = j.value("fault", ""), l.action = j.value("action", "");
    l.abandonedAt = j.value("abandonedAt", std::vector<int>{});
    return l;
  }
};

// Holds `options` by reference, so a plan must not outlive the player that made it.
// `expectedLevel` is empty for the first launch, when no earlier launch has told where the level
// stands.
struct LaunchPlan {
  const RandomPlayer::Options& options;
  fs::path data, journal, actions;
  std::uint64_t seed;
  int actionCount;
  std::optional<int> expectedLevel;
};

// Runs in the child: one fresh game on the data folder, `actionCount` actions, then quit, every
// step written down before it runs and checked after.
Launch PlayLaunch(const LaunchPlan& plan) {
  Game::Options g;
  g.assetDir = plan.options.assetDir;
  g.dataDir = plan.data;
  g.scene = plan.options.scene;
  // The game gets the run's seed in every launch, as the printed replay commands pass that same
  // `--seed` to each script. Only the picker below uses the launch's own seed.
  g.seed = plan.options.seed;
  // No ad key and no settings from the machine: the same seed plays the same game anywhere.
  g.environment = [](const char*) -> const char* { return nullptr; };
  Game game(g);
  // A release build's analytics, so the level reports land in the data folder to be checked.
  game.GetServices().app.developmentBuild = false;
  Launch launch;
  if (auto loaded = game.Load(); !loaded) {
    launch.fault = "the game does not load: " + loaded.ErrorMessage();
    game.Quit();
    return launch;
  }
  GameInvariants checks(game, plan.expectedLevel);
  std::ofstream journal(plan.journal), actions(plan.actions);
  auto run = [&](const ScriptStep& step) {
    // The flush hands the line to the system at once; left in the stream's buffer it would be lost
    // if the step crashed the process.
    journal << step.ToJson().dump() << '\n' << std::flush;
    ++launch.steps;
    if (auto ran = RunHeadlessStep(game, step, "random player"); !ran) launch.fault = ran.ErrorMessage();
    else if (auto wrong = checks.Check(step.kind == ScriptStep::Kind::Quit)) launch.fault = *wrong;
    return launch.fault.empty();
  };
  auto act = [&](const PlayerAction& action) {
    // Each line is the number of steps run so far, a space and the name, such as "12 ride".
    // `PlayOne` cuts at the first space to get the name back.
    actions << launch.steps << ' ' << action.name << '\n' << std::flush;
    launch.action = action.name;
    ++launch.actions;
    for (const ScriptStep& step : action.steps)
      if (!run(step)) return false;
    return true;
  };
  ScriptStep settle;
  settle.kind = ScriptStep::Kind::Seconds;
  settle.seconds = 0.5;  // the main menu arrives
  ActionPicker picker(plan.seed, plan.options.regrabs);
  bool sound = act({"start", {settle}});
  for (int a = 0; sound && a < plan.actionCount; ++a) sound = act(picker.Next(game));
  ScriptStep quit;
  quit.kind = ScriptStep::Kind::Quit;
  // Quitting goes through `act` so that it is journaled and replayed like other steps. After a
  // fault it is left out, and the script ends at the failing step.
  if (sound) act({"quit", {quit}});
  game.Quit();
  launch.attempts = checks.Reports().Starts();
  launch.wins = checks.Reports().Wins();
  launch.setups = checks.SetupsLoaded();
  launch.abandonedAt = checks.AbandonedAt();
  launch.startLevel = checks.StartLevel();
  // Worked out rather than read from the game: starting at level 3 with 2 wins gives 5, which the
  // next launch is then expected to start from.
  launch.endLevel = launch.startLevel + launch.wins;
  return launch;
}

}  // namespace

RandomPlayer::RandomPlayer(Options options) : options_(std::move(options)) {}

fs::path RandomPlayer::File(int launch, const char* suffix) const {
  return work_ / ("launch-" + std::to_string(launch) + suffix);
}

RandomPlayer::Figures RandomPlayer::Run(std::ostream& out) {
  const auto started = std::chrono::steady_clock::now();
  work_ = options_.workDir;
  if (work_.empty()) {
    // `mkdtemp` replaces the X's in place, so it needs a writable string, which then holds the
    // folder's real name.
    std::string pattern = (fs::temp_directory_path() / "tiedown-play-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) work_ = pattern;
  }
  fs::create_directories(work_);
  data_ = options_.dataDir.empty() ? work_ / "data" : options_.dataDir;
  fs::create_directories(data_);
  Figures figures;
  std::mt19937_64 rng(options_.seed);
  auto minutes = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() / 60; };
  std::optional<int> expected;
  for (int launch = 1;; ++launch) {
    // With a time limit the first launch runs in any case, and the clock is read only between
    // launches, so a run can go past the limit by the length of a launch.
    if (options_.minutes > 0 ? launch > 1 && minutes() >= options_.minutes : launch > options_.launches) break;
    // The order of draws is part of what a seed means: first the launch's seed, then its action
    // count if none is fixed. Changing it, or fixing the count, gives later launches other seeds.
    const std::uint64_t seed = rng();
    const int actions = options_.actions > 0 ? options_.actions : std::uniform_int_distribution<int>(20, 150)(rng);
    figures.fault = PlayOne(launch, seed, actions, expected, figures);
    if (figures.fault) break;
    expected = figures.lastLevel;
  }
  Print(out, figures, minutes());
  // Only a folder made here is removed, and only without a fault, since the printed commands need
  // the scripts in it.
  if (!figures.fault && options_.workDir.empty()) {
    std::error_code ignored;
    fs::remove_all(work_, ignored);
  }
  return figures;
}

std::optional<RandomPlayer::Fault> RandomPlayer::PlayOne(int index, std::uint64_t seed, int actions,
                                                         std::optional<int> expectedLevel, Figures& figures) {
  // The count is also the zero-based index of this launch's first line: with 40 lines there
  // before, it begins at index 40.
  analyticsLinesBefore_.push_back(ReadLines(data_ / "analytics.jsonl").size());
  // Text still buffered at the fork would exist in both processes and could be written twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // The game's log would bury the figures; it is kept for the outside checks instead.
    if (!std::freopen(File(index, ".log").c_str(), "w", stdout) || !std::freopen(File(index, ".stderr").c_str(), "w", stderr))
      _exit(3);
    const Launch launch = PlayLaunch({options_, data_, File(index, ".journal"), File(index, ".actions"), seed, actions, expectedLevel});
    // The temporary stream closes at the end of this statement, so the result is on file before
    // `_exit`, which flushes nothing.
    std::ofstream(File(index, ".result.json")) << launch.ToJson().dump() << '\n';
    std::fflush(nullptr);
    // `_exit` skips the destructors and exit handlers inherited from the parent, which must run
    // there alone.
    _exit(launch.fault.empty() ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return Fault{index, 0, "", "the launch could not be started", {}};
  const std::optional<Launch> launch = Launch::Read(File(index, ".result.json"));
  // Steps are counted from the journal, not from the result, so that a crashed launch has its
  // count too.
  Fault fault{index, static_cast<int>(ReadLines(File(index, ".journal")).size()), "", "", {}};
  const auto actionLines = ReadLines(File(index, ".actions"));
  if (!actionLines.empty()) fault.action = actionLines.back().substr(actionLines.back().find(' ') + 1);
  ++figures.launches;
  figures.steps += fault.step;
  figures.actions += static_cast<int>(actionLines.size());
  for (const std::string& line : actionLines) ++figures.actionKinds[line.substr(line.find(' ') + 1)];
  if (launch) {
    figures.attempts += launch->attempts, figures.setups += launch->setups, figures.wins += launch->wins;
    if (index == 1) figures.firstLevel = launch->startLevel;
    figures.lastLevel = launch->endLevel;
    // The child counts from its own first line: 6 in a launch that began at index 40 becomes 46 in
    // the whole file.
    for (const int line : launch->abandonedAt) abandonedAt_.push_back(analyticsLinesBefore_.back() + static_cast<std::size_t>(line));
  }
  const std::string stderrText = ReadText(File(index, ".stderr"));
  // The order matters. A signal comes first because a killed child has no exit code to read; the
  // child's own fault comes before the exit code, which would only say 1; the outside check runs
  // only when nothing else was found.
  if (WIFSIGNALED(status)) fault.what = std::string("the game crashed: signal ") + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
  else if (auto report = SanitizerReport(stderrText)) fault.what = "sanitizer report: " + *report;
  else if (launch && !launch->fault.empty()) fault.what = launch->fault;
  else if (!launch || WEXITSTATUS(status) != 0) fault.what = "the launch ended with exit code " + std::to_string(WEXITSTATUS(status));
  else if (auto wrong = CheckFromOutside(index, figures)) fault.what = *wrong;
  if (fault.what.empty()) return std::nullopt;
  WriteScripts(fault);
  return fault;
}

std::optional<std::string> RandomPlayer::CheckFromOutside(int index, Figures& figures) {
  for (const std::string& line : ReadLines(File(index, ".log")))
    if (line.starts_with("[error]")) return "the game's output has " + line;
  Log quiet;
  const auto store = OpenPlayerStore(data_, quiet);
  const auto stored = store ? store->GetInt("Level") : std::nullopt;
  // Both figures span the whole run: a first level of 3 and 4 wins over all launches call for a
  // stored 7. A missing level counts as -1.
  if (stored.value_or(-1) != figures.firstLevel + figures.wins)
    return "prefs.sqlite3 holds level " + (stored ? std::to_string(*stored) : std::string("none")) + " after " +
           std::to_string(figures.wins) + " wins from level " + std::to_string(figures.firstLevel);
  // The whole file, from the first launch: a closed app leaves its attempt without a finish.
  const auto lines = ReadLines(data_ / "analytics.jsonl");
  LevelReportCheck reports;
  auto givenUpAt = [&](std::size_t line) {
    return std::find(analyticsLinesBefore_.begin(), analyticsLinesBefore_.end(), line) != analyticsLinesBefore_.end() ||
           std::find(abandonedAt_.begin(), abandonedAt_.end(), line) != abandonedAt_.end();
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Must come before the line is read, or the `level_start` that follows an unfinished attempt
    // would be reported as wrong.
    if (givenUpAt(i)) reports.Abandon();
    if (auto wrong = reports.Line(lines[i])) return "analytics.jsonl line " + std::to_string(i + 1) + ": " + *wrong;
  }
  if (reports.Wins() != figures.wins)
    return "analytics.jsonl reports " + std::to_string(reports.Wins()) + " wins; the launches saw " + std::to_string(figures.wins);
  return std::nullopt;
}

void RandomPlayer::WriteScripts(Fault& fault) const {
  // Earlier launches get scripts too, because the failing one began from the data they left
  // behind.
  for (int launch = 1; launch <= fault.launch; ++launch) {
    const fs::path script = File(launch, ".script.json");
    std::ofstream out(script);
    out << "{\"steps\": [";
    const auto steps = ReadLines(File(launch, ".journal"));
    // Journal lines are JSON objects already and are copied as they are; the comma goes before
    // each step but the first, so none trails.
    for (std::size_t i = 0; i < steps.size(); ++i) out << (i ? ",\n  " : "\n  ") << steps[i];
    out << "\n]}\n";
    fault.scripts.push_back(script);
  }
}

void RandomPlayer::Print(std::ostream& out, const Figures& f, double minutes) const {
  char line[400];
  std::snprintf(line, sizeof line,
                "random player: seed %llu, %.1f min, %d launches, %d actions, %d steps, %d level set-ups, %d attempts, "
                "%d wins (stored level %d to %d), %d faults\n",
                static_cast<unsigned long long>(options_.seed), minutes, f.launches, f.actions, f.steps, f.setups, f.attempts,
                f.wins, f.firstLevel, f.lastLevel, f.fault ? 1 : 0);
  out << line << "actions:";
  for (const auto& [kind, count] : f.actionKinds) out << " " << count << " " << kind << ",";
  out << "\n";
  if (!f.fault) return;
  const Fault& fault = *f.fault;
  out << "FAULT in launch " << fault.launch << " at step " << fault.step << " (" << fault.action << "): " << fault.what << "\n";
  const fs::path replay = work_ / "replay";
  std::string where;
  // Options are printed only where they differ from the game's defaults, which keeps the commands
  // short.
  if (options_.assetDir != Game::Options{}.assetDir) where += " --assets " + options_.assetDir.string();
  if (options_.scene != Game::Options{}.scene) where += " --scene " + options_.scene;
  out << "Reproduce on a fresh data folder:\n  rm -rf " << replay.string() << "\n";
  // The commands share one replay folder and must be run in this order, each going on from the
  // progress of the one before.
  for (const fs::path& script : fault.scripts)
    out << "  " << options_.executable << " --headless --seed " << options_.seed << where << " --data-dir " << replay.string()
        << " --script " << script.string() << "\n";
  out << "The failing launch's script (" << fault.scripts.back().string() << "):\n" << ReadText(fault.scripts.back());
  out << "Journals and logs: " << work_.string() << "\n";
}

}  // namespace tiedown
