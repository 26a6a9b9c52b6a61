#include "WindowedRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/log/Log.h"
#include "platform/render/QualityGovernor.h"

namespace tiedown {

void RunInWindow(Game& game, AppWindow& window, GlRenderer& renderer, std::optional<int> frames,
                 const std::function<bool()>& stop) {
  using SteadyClock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(Game::kHeadlessFrame));
  // A frame after a long stall (a dragged window, a debugger) counts as at most this long.
  constexpr float kLongestFrame = 0.25f;
  QualityGovernor governor;
  renderer.SetQuality(governor.Quality());
  game.GetServices().Provide<QualityGovernor>(&governor);
  game.SetWindowRenderer(&renderer);
  auto last = SteadyClock::now();
  auto next = last + period;
  for (int done = 0; (!frames || done < *frames) && !stop() && !game.GetScene().Quitting();) {
    const WindowEvents events = window.Pump(game.GetServices().input);
    if (events.quit) break;
    if (events.paused) {
      game.AppPause(*events.paused);
      // Time in the background is not game time.
      last = SteadyClock::now();
      next = last + period;
    }
    if (window.Paused()) {
      window.WaitForEvent(100);
      continue;
    }
    renderer.SetTarget(0, window.DrawableWidth(), window.DrawableHeight());
    const auto now = SteadyClock::now();
    game.Advance(std::min(std::chrono::duration<float>(now - last).count(), kLongestFrame));
    last = now;
    renderer.Finish();
    const auto drawn = SteadyClock::now();
    window.Present();
    // With vsync, showing waits for the display: only the drawing tells how much room is left.
    const double took = std::chrono::duration<double>((window.Vsync() ? drawn : SteadyClock::now()) - now).count();
    if (governor.FrameTook(took)) {
      renderer.SetQuality(governor.Quality());
      char line[80];
      std::snprintf(line, sizeof line, "Render quality %d/%d (frames took %.1f ms)", governor.Step() + 1,
                    QualityGovernor::kSteps, governor.SmoothedSeconds() * 1e3);
      game.GetServices().log.Info(line);
    }
    ++done;
    if (!window.Vsync()) {
      std::this_thread::sleep_until(next);
      // After a stall, pick the pace up from now rather than racing to catch up.
      next = std::max(next + period, SteadyClock::now());
    }
  }
  game.SetWindowRenderer(nullptr);
  game.GetServices().Provide<QualityGovernor>(nullptr);
}

}  // namespace tiedown
