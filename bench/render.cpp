// One frame of the shipped game during level 1's ride: the logic alone (headless, as the
// tests run it) beside the logic with the renderer drawing every frame offscreen at 1080 x 1920
// with 4x multisampling, waited for to the end (a software rasteriser draws on its own
// threads). The difference is what drawing costs a frame; the goal is a whole frame within
// 16.7 ms. Each case plays the same 300 frames (5 s) of the ride from its start. The
// rasteriser's thread count is set (LP_NUM_THREADS, 4 unless given) and printed: left to
// itself it takes one per core, and the figure would say more about the machine than the game.
//
// Then the window's size, 540 x 960, at each step of the window's quality ladder (step 0 the
// least work, the top step the full look), and, where there is a display (an X server such
// as Xvfb, or SDL_VIDEODRIVER=offscreen), the windowed game itself paced at 60 frames a
// second with its quality governor: the frames it managed a second and the step it ended on.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "AllocationCounter.inc"
#include "Game.h"
#include "RatioReport.h"
#include "core/EventManager.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/OffscreenRenderer.h"
#include "platform/render/QualityGovernor.h"
#include "platform/window/AppWindow.h"
#include "WindowedRun.h"

namespace tiedown {
namespace {

constexpr int kRideFrames = 300;

// The shipped game on a throw-away data folder, 30 frames after loading, just after StartRide.
struct RidingGame {
  std::filesystem::path data;
  std::unique_ptr<Game> game;

  RidingGame() {
    data = std::filesystem::temp_directory_path() / ("tiedown-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    Game::Options options;
    options.dataDir = data;
    options.seed = 1;
    game = std::make_unique<Game>(options);
    if (auto loaded = game->Load(); !loaded) std::fprintf(stderr, "%s\n", loaded.ErrorMessage().c_str());
    game->Frames(30);
    EventManager::Instance()->Event(Message::StartRide);
  }
  ~RidingGame() {
    game->Quit();
    game.reset();
    std::filesystem::remove_all(data);
  }
};

// Wall-clock time per frame: the rasteriser's threads are not in this thread's CPU time.
void ReportFrames(benchmark::State& state, std::size_t before, std::chrono::steady_clock::time_point start) {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["ms/frame"] = seconds * 1e3 / static_cast<double>(state.iterations());
  state.counters["allocs/frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
}

void BM_RideFrameLogic(benchmark::State& state) {
  RidingGame riding;
  const std::size_t before = bench::AllocationCount();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) riding.game->Frames(1);
  ReportFrames(state, before, start);
}

// The ride drawn offscreen at `width` x `height` (at `quality`, or the renderer's full look),
// each frame waited for to the end.
void RideOffscreen(benchmark::State& state, int width, int height, const RenderQuality* quality) {
  RidingGame riding;
  auto offscreen = OffscreenRenderer::Create(width, height, riding.game->GetServices().log);
  if (!offscreen) {
    state.SkipWithError(offscreen.ErrorMessage().c_str());
    return;
  }
  GlRenderer& renderer = offscreen.Value()->Renderer();
  if (quality) renderer.SetQuality(*quality);
  riding.game->SetRenderer(&renderer);
  // The first frames build the GL's shader variants; a running game has long done so.
  renderer.Render(riding.game->GetScene());
  offscreen.Value()->Finish();
  const std::size_t before = bench::AllocationCount();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    riding.game->Frames(1);
    offscreen.Value()->Finish();
  }
  ReportFrames(state, before, start);
  riding.game->SetRenderer(nullptr);
}

void BM_RideFrameLogicAndRendering(benchmark::State& state) { RideOffscreen(state, 1080, 1920, nullptr); }

void BM_RideFrameAtQuality(benchmark::State& state) {
  RideOffscreen(state, 540, 960, &QualityGovernor::QualityOf(static_cast<int>(state.range(0))));
  if (state.counters.count("ms/frame")) state.counters["fps"] = 1e3 / state.counters["ms/frame"];
}

// The window and its renderer, or why there are none.
struct RideWindow {
  std::unique_ptr<AppWindow> window;
  std::unique_ptr<GlRenderer> renderer;

  bool Open(benchmark::State& state, Log& log) {
    auto opened = AppWindow::Open({}, log);
    if (!opened) {
      state.SkipWithError(opened.ErrorMessage().c_str());
      return false;
    }
    window = std::move(opened).Value();
    auto made = GlRenderer::Create(log);
    if (!made) {
      state.SkipWithError(made.ErrorMessage().c_str());
      return false;
    }
    renderer = std::move(made).Value();
    return true;
  }
};

// As fast as the window goes at one fixed step, each frame drawn, waited for and shown.
void BM_WindowedRideAtQuality(benchmark::State& state) {
  RidingGame riding;
  RideWindow w;
  if (!w.Open(state, riding.game->GetServices().log)) return;
  w.renderer->SetQuality(QualityGovernor::QualityOf(static_cast<int>(state.range(0))));
  riding.game->SetWindowRenderer(w.renderer.get());
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    w.window->Pump(riding.game->GetServices().input);
    w.renderer->SetTarget(0, w.window->DrawableWidth(), w.window->DrawableHeight());
    riding.game->Advance(Game::kHeadlessFrame);
    w.renderer->Finish();
    w.window->Present();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["fps"] = static_cast<double>(state.iterations()) / seconds;
  riding.game->SetWindowRenderer(nullptr);
}

void BM_WindowedRideGoverned(benchmark::State& state) {
  RidingGame riding;
  RideWindow w;
  if (!w.Open(state, riding.game->GetServices().log)) return;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) RunInWindow(*riding.game, *w.window, *w.renderer, kRideFrames * 2, [] { return false; });
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["fps"] = kRideFrames * 2 * static_cast<double>(state.iterations()) / seconds;
  int step = 0;
  while (step + 1 < QualityGovernor::kSteps && !(QualityGovernor::QualityOf(step) == w.renderer->Quality())) ++step;
  state.counters["final step"] = step;
}

}  // namespace
}  // namespace tiedown

int main(int argc, char** argv) {
  // Read by Mesa when the offscreen context is made, so it must be in place before any is.
  setenv("LP_NUM_THREADS", "4", 0);
  std::printf("llvmpipe threads (LP_NUM_THREADS): %s\n", std::getenv("LP_NUM_THREADS"));
  tiedown::bench::BenchArguments arguments(argc, argv);
  // A smoke run plays a few frames of the ride: that it draws, not how fast.
  const int frames = arguments.Smoke() ? 10 : tiedown::kRideFrames;
  benchmark::RegisterBenchmark("BM_RideFrameLogic", tiedown::BM_RideFrameLogic)
      ->Iterations(frames)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("BM_RideFrameLogicAndRendering", tiedown::BM_RideFrameLogicAndRendering)
      ->Iterations(frames)->Unit(benchmark::kMillisecond)->UseRealTime();
  for (int step = 0; step < tiedown::QualityGovernor::kSteps; ++step) {
    benchmark::RegisterBenchmark("BM_RideFrameAtQuality", tiedown::BM_RideFrameAtQuality)
        ->Arg(step)->Iterations(frames)->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  // The window cases need somewhere to open a window (an X server such as Xvfb, Wayland, or
  // SDL_VIDEODRIVER=offscreen); without one they are left out, said so, rather than failed.
  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
  if (display) {
    for (int step = 0; step < tiedown::QualityGovernor::kSteps; ++step)
      benchmark::RegisterBenchmark("BM_WindowedRideAtQuality", tiedown::BM_WindowedRideAtQuality)
          ->Arg(step)->Iterations(frames)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_WindowedRideGoverned", tiedown::BM_WindowedRideGoverned)
        ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  } else {
    std::printf("window cases left out: no display (DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER)\n");
  }
  return tiedown::bench::RunWithRatios(arguments, {{"BM_RideFrameLogicAndRendering", "BM_RideFrameLogic", 0}},
                                       {{"BM_RideFrameLogicAndRendering", 1000.0 / 60.0, "a whole frame"}});
}
