// The player store beside its floor: a read against a plain hash-map lookup (goal: within 2x),
// and the worst single write over a session's worth of writes (goal: none over 1 ms).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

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

std::unique_ptr<SqliteKeyValueStore> OpenStore(const TempFolder& folder, tiedown::Log& log) {
  auto opened = SqliteKeyValueStore::Open(folder.Path() / "prefs.sqlite3", log);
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

// Each write timed on its own: a frame cares about the worst one, not the average.
void BM_WorstWrite(benchmark::State& state) {
  constexpr int kWrites = 2000;
  for (auto _ : state) {
    state.PauseTiming();
    TempFolder folder;
    tiedown::Log log;
    auto store = OpenStore(folder, log);
    std::vector<double> micros;
    micros.reserve(kWrites);
    state.ResumeTiming();
    for (int n = 0; n < kWrites; ++n) {
      const auto start = std::chrono::steady_clock::now();
      store->SetInt(Keys()[static_cast<std::size_t>(n) % Keys().size()], n);
      micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    const auto start = std::chrono::steady_clock::now();
    store->Checkpoint();
    const double checkpoint = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();

    double sum = 0;
    for (double m : micros) sum += m;
    std::sort(micros.begin(), micros.end());
    state.counters["max_us"] = micros.back();
    state.counters["mean_us"] = sum / kWrites;
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["over_1ms"] =
        static_cast<double>(micros.end() - std::upper_bound(micros.begin(), micros.end(), 1000.0));
    state.counters["checkpoint_us"] = checkpoint;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WorstWrite)->Iterations(1)->Unit(benchmark::kMillisecond);

// The console output, then the figures the goals are stated in.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      times_[run.benchmark_name()] = run.GetAdjustedRealTime();
      if (auto it = run.counters.find("max_us"); it != run.counters.end()) worstWrite_ = it->second.value;
      if (auto it = run.counters.find("mean_us"); it != run.counters.end()) meanWrite_ = it->second.value;
    }
  }
  void Summarise() const {
    if (times_.count("BM_StoreRead") && times_.count("BM_MapLookup"))
      std::printf("store read / map lookup: %.2fx (goal: at most 2x)\n",
                  times_.at("BM_StoreRead") / times_.at("BM_MapLookup"));
    if (worstWrite_ >= 0)
      std::printf("writes: worst %.0f us, mean %.1f us (goal: none over 1000 us)\n", worstWrite_, meanWrite_);
  }

 private:
  std::map<std::string, double> times_;
  double worstWrite_ = -1;
  double meanWrite_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Summarise();
  benchmark::Shutdown();
  return 0;
}
