// A whole headless level, as the level checker plays it: the last level's load, three ropes
// dragged onto their lockers, a second of settling, then the 8 s ride. The figure that matters is game seconds of
// ride per wall second; it counts the load, the drags and the settling against the ride, so the
// ride alone runs faster than it says. Real time (1x) is the floor a shipped game must beat.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "LevelChecker.h"

namespace {

void BM_WholeLevelWithThreeRopesTied(benchmark::State& state) {
  tiedown::LevelChecker::Options options;
  options.assetDir = std::filesystem::path(TIEDOWN_SOURCE_DIR) / "assets";
  const std::vector<int> winning{0, 2, 4};
  constexpr double kRideSeconds = 8.0;
  for (auto _ : state) {
    const auto outcome = tiedown::LevelChecker::Play(options, 21, winning);
    if (outcome != tiedown::LevelChecker::Outcome::Won) state.SkipWithError("level 21's recorded win did not win");
  }
  state.counters["ride_x_real_time"] =
      benchmark::Counter(kRideSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeLevelWithThreeRopesTied)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
