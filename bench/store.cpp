// The player store beside its floors: a read against a plain hash-map lookup (goal: within
// 2x), and the worst single write of 10,000 (goal: none over 1 ms) against the worst map
// assignment timed the same way, which is what the machine adds to any one timed call.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "RatioReport.h"
#include "platform/store/SqliteKeyValueStore.h"

namespace {

using tiedown::IKeyValueStore;
using tiedown::SqliteKeyValueStore;

// About what the game keeps: its eight keys and some more.
const std::vector<std::string>& Keys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k = {"Coins",          "SoundState", "MusicState", "VibrationState",
                                  "Level",          "LevelCount", "AdsRemoved", "FirstLaunch"};
    for (int i = 0; k.size() < 20; ++i) k.push_back("Extra" + std::to_string(i));
    return k;
  }();
  return keys;
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tiedown-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::unique_ptr<SqliteKeyValueStore> OpenStore(const TempFolder& folder, tiedown::Log& log,
                                               const SqliteKeyValueStore::Options& options = {}) {
  auto opened = SqliteKeyValueStore::Open(folder.Path() / "prefs.sqlite3", log, options);
  if (!opened.store) throw std::runtime_error("store did not open: " + opened.reason);
  return std::move(opened.store);
}

void BM_MapLookup(benchmark::State& state) {
  std::unordered_map<std::string, int> map;
  for (std::size_t i = 0; i < Keys().size(); ++i) map[Keys()[i]] = static_cast<int>(i);
  const auto& keys = Keys();
  std::size_t i = 0;
  for (auto _ : state) {
    // The same miss check the store makes.
    const auto it = map.find(keys[i]);
    int value = it != map.end() ? it->second : 0;
    benchmark::DoNotOptimize(value);
    if (++i == keys.size()) i = 0;
  }
}
BENCHMARK(BM_MapLookup);

void BM_StoreRead(benchmark::State& state) {
  TempFolder folder;
  tiedown::Log log;
  auto owned = OpenStore(folder, log);
  for (std::size_t i = 0; i < Keys().size(); ++i) owned->SetInt(Keys()[i], static_cast<int>(i));
  // Called through the interface, as the game does; the barrier keeps the call virtual.
  IKeyValueStore* store = owned.get();
  benchmark::DoNotOptimize(store);
  const auto& keys = Keys();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->GetInt(keys[i]));
    if (++i == keys.size()) i = 0;
  }
}
BENCHMARK(BM_StoreRead);

std::uintmax_t SizeOrZero(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  return ec ? 0 : size;
}

// The figures of one session's writes, each timed on its own: a frame cares about the worst
// one, not the average.
void ReportWrites(benchmark::State& state, std::vector<double>& micros) {
  double sum = 0;
  for (double m : micros) sum += m;
  std::sort(micros.begin(), micros.end());
  state.counters["max_us"] = micros.back();
  state.counters["mean_us"] = sum / static_cast<double>(micros.size());
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  state.counters["p999_us"] = micros[micros.size() * 999 / 1000];
  state.counters["over_1ms"] =
      static_cast<double>(micros.end() - std::upper_bound(micros.begin(), micros.end(), 1000.0));
}

constexpr int kWrites = 10000;

// The floor for the worst write: the same loop and clock around a map assignment, so its worst
// is what this machine's scheduler and clock add to any single timed call.
void BM_WorstMapWrite(benchmark::State& state) {
  for (auto _ : state) {
    std::unordered_map<std::string, int> map;
    std::vector<double> micros;
    micros.reserve(kWrites);
    for (int n = 0; n < kWrites; ++n) {
      const auto start = std::chrono::steady_clock::now();
      map[Keys()[static_cast<std::size_t>(n) % Keys().size()]] = n;
      benchmark::DoNotOptimize(map);
      micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    ReportWrites(state, micros);
  }
}
// A session of writes is one run: its worst write is already the extreme that matters.
BENCHMARK(BM_WorstMapWrite)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// Enough writes to pass the fold point many times. Arguments: the fold point, and whether
// each write waits (untimed) for the fold thread to be idle first. Waiting is how a game
// writes, a few values now and then, so every fold ends before the next write and that
// write starts the log over (which syncs the log's header on the writing thread). Back to
// back is a burst no game makes, and the hardest case for the fold thread: writes land during
// every fold, so the log never starts over until the burst ends.
void BM_WorstWrite(benchmark::State& state) {
  const bool paced = state.range(1) != 0;
  for (auto _ : state) {
    TempFolder folder;
    tiedown::Log log;
    auto store = OpenStore(folder, log, {.foldAfterPages = static_cast<int>(state.range(0))});
    std::vector<double> micros;
    micros.reserve(kWrites);
    for (int n = 0; n < kWrites; ++n) {
      while (paced && !store->FoldsIdle()) std::this_thread::sleep_for(std::chrono::microseconds(50));
      const auto start = std::chrono::steady_clock::now();
      store->SetInt(Keys()[static_cast<std::size_t>(n) % Keys().size()], n);
      micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    // The file keeps its largest size until the full fold truncates it.
    const std::uintmax_t walPeak = SizeOrZero(folder.Path() / "prefs.sqlite3-wal");
    const auto start = std::chrono::steady_clock::now();
    store->Checkpoint();
    const double checkpoint =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    ReportWrites(state, micros);
    state.counters["checkpoint_us"] = checkpoint;
    state.counters["wal_peak_KiB"] = static_cast<double>(walPeak) / 1024.0;
  }
}
BENCHMARK(BM_WorstWrite)
    ->ArgsProduct({{256, SqliteKeyValueStore::kDefaultFoldAfterPages, 4096}, {0, 1}})
    ->ArgNames({"fold_after", "paced"})
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

// A progress write: committed and its log synced before it returns. Argument: whether the key
// is a durable one (1) or an ordinary write, synced later (0).
void BM_DurableWrite(benchmark::State& state) {
  TempFolder folder;
  tiedown::Log log;
  auto store = OpenStore(folder, log, {.durableKeys = {"Level"}});
  const std::string key = state.range(0) ? "Level" : "Extra0";
  int n = 0;
  for (auto _ : state) store->SetInt(key, ++n);
}
BENCHMARK(BM_DurableWrite)->Arg(0)->Arg(1)->ArgName("durable")->Unit(benchmark::kMicrosecond);

// The console output, then the figures the goals are stated in.
class GoalReporter : public tiedown::bench::RepetitionReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    RepetitionReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      auto counter = [&](const char* name) {
        auto it = run.counters.find(name);
        return it != run.counters.end() ? it->second.value : -1.0;
      };
      if (counter("max_us") >= 0)
        writes_.push_back({run.benchmark_name(), counter("max_us"), counter("p99_us"), counter("mean_us")});
    }
  }
  void Summarise() const {
    // The fastest repetitions: what each costs when nothing else is in the way.
    if (times.count("BM_StoreRead") && times.count("BM_MapLookup")) {
      const auto& read = times.at("BM_StoreRead");
      const auto& lookup = times.at("BM_MapLookup");
      std::printf("store read: min %.3g, median %.3g, max %.3g %s; map lookup: min %.3g, median %.3g, max %.3g %s\n",
                  read.Min(), read.Median(), read.Max(), read.unit.c_str(), lookup.Min(), lookup.Median(), lookup.Max(),
                  lookup.unit.c_str());
      std::printf("store read / map lookup: %.2fx of the minimums (goal: at most 2x)\n", read.Min() / lookup.Min());
    }
    for (const Writes& w : writes_)
      std::printf("%s: worst %.0f us, p99 %.1f us, mean %.1f us%s\n", w.name.c_str(), w.worst, w.p99, w.mean,
                  w.name.starts_with("BM_WorstWrite") ? " (goal: none over 1000 us)" : "");
  }

 private:
  struct Writes {
    std::string name;
    double worst;
    double p99;
    double mean;
  };
  std::vector<Writes> writes_;
};

}  // namespace

int main(int argc, char** argv) {
  tiedown::bench::BenchArguments arguments(argc, argv);
  benchmark::Initialize(&arguments.Argc(), arguments.Argv());
  if (benchmark::ReportUnrecognizedArguments(arguments.Argc(), arguments.Argv())) return 1;
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Summarise();
  benchmark::Shutdown();
  return reporter.failed ? 1 : 0;
}
