// Two rides, both counted in game seconds per wall second (x real time).
//
// A whole headless level, as the level checker plays it: the last level's load, its recorded win
// (three ropes) dragged onto the lockers, a second of settling, then the ride to its end. The seconds are
// those the physics world really advanced (counted at Bullet's own steps, load, drags and
// settling included) over the wall time the whole level took, so a machine under load shows as
// slower rather than hiding it in CPU time. Real time (1x) is the floor a shipped game must beat.
//
// The peer's ride: the scene of bench/peer-ride (a kinematic bed 2.4 x 0.3 x 6 on a hard speed
// curve, six 10 kg boxes in two rows, 0, 3 or 6 ropes of 15 capsules laid lengthwise over a
// row and tightened to 0.95 of the way, a ground and a fail zone) built with our components,
// 10 s of ride timed from the built scene to the ride's end. When `godot3-server` is on the
// PATH, a full run (not --smoke) then plays the peer's own project as well, interleaved with
// ours, and prints both side by side with the ratio; without it, says so and prints ours alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BulletStepClock.h"
#include "LevelChecker.h"
#include "PeerRide.h"
#include "RatioReport.h"
#include "platform/assets/TextFile.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Time.h"

namespace {

// The last level of the scene's play order and the win its file records, read from the shipped
// files so that the bench follows the levels as they are re-authored.
struct RecordedLevel {
  int number = 0;
  std::vector<int> winning;
  std::string error;
};

RecordedLevel LastShippedLevel(const std::filesystem::path& assets) {
  auto scene = tiedown::ReadJsonFile(assets / "scenes/game.scene.json", "the game scene");
  if (!scene) return {0, {}, scene.ErrorMessage()};
  std::string last;
  int count = 0;
  for (const auto& object : scene.Value()["objects"])
    for (const auto& component : object.value("components", tiedown::Json::array()))
      if (component.value("type", "") == "LevelManager")
        for (const auto& file : component.value("levels", tiedown::Json::array())) {
          last = file.get<std::string>();
          ++count;
        }
  if (count == 0) return {0, {}, "the game scene lists no levels"};
  auto level = tiedown::ReadJsonFile(assets / last, last);
  if (!level) return {0, {}, level.ErrorMessage()};
  return {count, level.Value().value("winningAssignment", std::vector<int>{}), {}};
}

void BM_WholeLevelWithThreeRopesTied(benchmark::State& state) {
  tiedown::LevelChecker::Options options;
  options.assetDir = std::filesystem::path(TIEDOWN_SOURCE_DIR) / "assets";
  const RecordedLevel level = LastShippedLevel(options.assetDir);
  if (!level.error.empty()) {
    state.SkipWithError(level.error.c_str());
    return;
  }
  // Every PhysicsWorld step is kSubsteps calls of Bullet's, each a share of the fixed step.
  const double secondsPerCall = tiedown::Time{}.FixedDeltaTime() / tiedown::PhysicsWorld::kSubsteps;
  double simulated = 0, wall = 0;
  for (auto _ : state) {
    tiedown::bench::BulletStepClock steps;
    const auto start = std::chrono::steady_clock::now();
    const auto outcome = tiedown::LevelChecker::Play(options, level.number, level.winning);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += static_cast<double>(steps.Calls()) * secondsPerCall;
    if (outcome != tiedown::LevelChecker::Outcome::Won) state.SkipWithError("the last level's recorded win did not win");
  }
  state.counters["game_s"] = simulated / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = wall > 0 ? simulated / wall : 0;
}
// One level a repetition: the repetitions give the spread.
BENCHMARK(BM_WholeLevelWithThreeRopesTied)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_PeerRide(benchmark::State& state) {
  const int ropes = static_cast<int>(state.range(0));
  tiedown::bench::PeerRide::Result last;
  double wall = 0;
  for (auto _ : state) {
    last = tiedown::bench::PeerRide::Ride(ropes);
    wall += last.wallSeconds;
    state.SetIterationTime(last.wallSeconds);
  }
  state.counters["x_real_time"] = wall > 0 ? tiedown::bench::PeerRide::kRideSeconds * state.iterations() / wall : 0;
  state.counters["fallen"] = last.fallen;
  state.counters["tied_slide_m"] = last.tiedSlide;
  state.counters["rope_drift_m"] = last.ropeDrift;
}
BENCHMARK(BM_PeerRide)->Arg(0)->Arg(3)->Arg(6)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  tiedown::bench::BenchArguments arguments(argc, argv);
  const bool smoke = arguments.Smoke();
  const int failed = tiedown::bench::RunWithRatios(arguments, {});
  if (failed || smoke) return failed;
  const std::filesystem::path project = std::filesystem::path(TIEDOWN_SOURCE_DIR) / "bench" / "peer-ride";
  return tiedown::bench::PeerRide::SideBySide(project, 5) ? 0 : 1;
}
