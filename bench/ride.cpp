// A whole headless level, as the level checker plays it: the last level's load, three ropes
// dragged onto their lockers, a second of settling, then the ride to its end. The figure that
// matters is game seconds per wall second: the seconds the physics world really advanced
// (counted at Bullet's own steps, load, drags and settling included) over the wall time the
// whole level took, so a machine under load shows as slower rather than hiding it in CPU time.
// Real time (1x) is the floor a shipped game must beat.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "BulletStepClock.h"
#include "LevelChecker.h"
#include "RatioReport.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Time.h"

namespace {

void BM_WholeLevelWithThreeRopesTied(benchmark::State& state) {
  tiedown::LevelChecker::Options options;
  options.assetDir = std::filesystem::path(TIEDOWN_SOURCE_DIR) / "assets";
  const std::vector<int> winning{0, 2, 4};
  // Every PhysicsWorld step is kSubsteps calls of Bullet's, each a share of the fixed step.
  const double secondsPerCall = tiedown::Time{}.FixedDeltaTime() / tiedown::PhysicsWorld::kSubsteps;
  double simulated = 0, wall = 0;
  for (auto _ : state) {
    tiedown::bench::BulletStepClock steps;
    const auto start = std::chrono::steady_clock::now();
    const auto outcome = tiedown::LevelChecker::Play(options, 21, winning);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += static_cast<double>(steps.Calls()) * secondsPerCall;
    if (outcome != tiedown::LevelChecker::Outcome::Won) state.SkipWithError("level 21's recorded win did not win");
  }
  state.counters["game_s"] = simulated / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = wall > 0 ? simulated / wall : 0;
}
// One level a repetition: the repetitions give the spread.
BENCHMARK(BM_WholeLevelWithThreeRopesTied)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  tiedown::bench::BenchArguments arguments(argc, argv);
  return tiedown::bench::RunWithRatios(arguments, {});
}
