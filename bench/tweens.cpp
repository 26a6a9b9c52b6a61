// A frame that advances N concurrent position tweens, beside a floor that writes the same
// interpolated positions into the same transforms in a plain loop. Also counts heap
// allocations during the measured frames: after the start a tween must allocate nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.inc"
#include "RatioReport.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "motion/TweenManager.h"
#include "platform/scene/FrameLoop.h"
#include "platform/scene/Scene.h"
#include "platform/services/Services.h"

namespace tiedown {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Long enough that no tween ends while it is measured.
constexpr float kLongTime = 1e6f;

struct Game {
  Services services;
  std::unique_ptr<Scene> scene = std::make_unique<Scene>(services);
  FrameLoop loop{*scene};
  std::vector<Transform*> transforms;

  explicit Game(int count) {
    scene->CreateObject("EventManager").AddComponent<EventManager>();
    scene->CreateObject("GameManager").AddComponent<GameManager>();
    scene->CreateObject("TweenManager").AddComponent<TweenManager>();
    for (int i = 0; i < count; ++i) transforms.push_back(&scene->CreateObject("Tweened").GetTransform());
    loop.Advance(kFrame);
  }
  ~Game() { scene->Quit(); }
};

Vec3 StartOf(std::size_t i) { return {static_cast<float>(i), 0, 0}; }
Vec3 TargetOf(std::size_t i) { return {static_cast<float>(i), 10, 5}; }

void BM_TweenFrame(benchmark::State& state) {
  Game game(static_cast<int>(state.range(0)));
  TweenManager& tweens = *TweenManager::Instance();
  for (std::size_t i = 0; i < game.transforms.size(); ++i)
    tweens.TweenPositionGlobal(*game.transforms[i], StartOf(i), TargetOf(i), kLongTime);
  // A few frames first, so the scheduler's lists have grown to their working size.
  game.loop.AdvanceFrames(3, kFrame);
  std::size_t allocated = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    const std::size_t before = bench::AllocationCount();
    game.loop.Advance(kFrame);
    allocated += bench::AllocationCount() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocated) / static_cast<double>(frames);
  state.counters["tweens"] = static_cast<double>(game.transforms.size());
}

// The same frame's work without tweens: the same frame loop pass (so the fixed cost of a
// frame is in both), plus the interpolated writes in a plain loop.
void BM_PlainLoopFrame(benchmark::State& state) {
  Game game(static_cast<int>(state.range(0)));
  double progress = 0;
  for (auto _ : state) {
    game.loop.Advance(kFrame);
    const float factor = static_cast<float>(progress);
    for (std::size_t i = 0; i < game.transforms.size(); ++i)
      game.transforms[i]->SetPosition(Vec3::Lerp(StartOf(i), TargetOf(i), factor));
    progress += kFrame / kLongTime;
    benchmark::ClobberMemory();
  }
  state.counters["tweens"] = static_cast<double>(game.transforms.size());
}

// One name per size: the ratio report pairs benchmarks by name.
BENCHMARK(BM_TweenFrame)->Name("BM_TweenFrame1000")->Arg(1000);
BENCHMARK(BM_TweenFrame)->Name("BM_TweenFrame10000")->Arg(10000);
BENCHMARK(BM_PlainLoopFrame)->Name("BM_PlainLoopFrame1000")->Arg(1000);
BENCHMARK(BM_PlainLoopFrame)->Name("BM_PlainLoopFrame10000")->Arg(10000);

}  // namespace
}  // namespace tiedown

int main(int argc, char** argv) {
  return tiedown::bench::RunWithRatios(argc, argv,
                                       {{"BM_TweenFrame1000", "BM_PlainLoopFrame1000", 2},
                                        {"BM_TweenFrame10000", "BM_PlainLoopFrame10000", 2}});
}
