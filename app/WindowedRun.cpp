#include "WindowedRun.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "platform/log/Log.h"

namespace tiedown {

WindowedFrames::WindowedFrames(Game& game, AppWindow& window, GlRenderer& renderer)
    : game_(game), window_(window), renderer_(renderer), last_(SteadyClock::now()) {
  renderer_.SetQuality(governor_.Quality());
  game_.GetServices().Provide<QualityGovernor>(&governor_);
  game_.SetWindowRenderer(&renderer_);
}

WindowedFrames::~WindowedFrames() {
  game_.SetWindowRenderer(nullptr);
  game_.GetServices().Provide<QualityGovernor>(nullptr);
}

WindowedFrames::StepResult WindowedFrames::Step() {
  // A frame after a long stall (a dragged window, a debugger) counts as at most this long.
  constexpr float kLongestFrame = 0.25f;
  if (game_.GetScene().Quitting()) return StepResult::Closed;
  const WindowEvents events = window_.Pump(game_.GetServices().input);
  if (events.quit) return StepResult::Closed;
  if (events.paused) {
    game_.AppPause(*events.paused);
    // Time in the background is not game time.
    last_ = SteadyClock::now();
  }
  if (window_.Paused()) return StepResult::Paused;
  renderer_.SetTarget(0, window_.DrawableWidth(), window_.DrawableHeight());
  const auto now = SteadyClock::now();
  game_.Advance(fixedDelta_ ? *fixedDelta_ : std::min(std::chrono::duration<float>(now - last_).count(), kLongestFrame));
  last_ = now;
  renderer_.Finish();
  const auto drawn = SteadyClock::now();
  window_.Present();
  // With vsync, showing waits for the display: only the drawing tells how much room is left.
  const double took = std::chrono::duration<double>((window_.Vsync() ? drawn : SteadyClock::now()) - now).count();
  if (!fixedDelta_ && governor_.FrameTook(took)) {
    renderer_.SetQuality(governor_.Quality());
    char line[80];
    std::snprintf(line, sizeof line, "Render quality %d/%d (frames took %.1f ms)", governor_.Step() + 1,
                  QualityGovernor::kSteps, governor_.SmoothedSeconds() * 1e3);
    game_.GetServices().log.Info(line);
  }
  return StepResult::Drawn;
}

void RunInWindow(Game& game, AppWindow& window, GlRenderer& renderer, std::optional<int> frames,
                 const std::function<bool()>& stop) {
  using SteadyClock = WindowedFrames::SteadyClock;
  const auto period = std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(Game::kHeadlessFrame));
  WindowedFrames stepper(game, window, renderer);
  auto next = SteadyClock::now() + period;
  for (int done = 0; (!frames || done < *frames) && !stop();) {
    const auto result = stepper.Step();
    if (result == WindowedFrames::StepResult::Closed) break;
    if (result == WindowedFrames::StepResult::Paused) {
      window.WaitForEvent(100);
      next = SteadyClock::now() + period;
      continue;
    }
    ++done;
    if (!window.Vsync()) {
      std::this_thread::sleep_until(next);
      // After a stall, pick the pace up from now rather than racing to catch up.
      next = std::max(next + period, SteadyClock::now());
    }
  }
}

}  // namespace tiedown
