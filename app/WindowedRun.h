#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "Game.h"
#include "platform/gl/GlRenderer.h"
#include "platform/render/QualityGovernor.h"
#include "platform/window/AppWindow.h"

namespace tiedown {

/// One windowed frame at a time, each with its measured time: the window's events first
/// (pointer and keys into the input state, minimising or hiding the window pauses the app and
/// restoring resumes it), then the frame, drawn by `renderer` into the window, then shown.
/// While paused no frame runs. A `QualityGovernor`, in the game's services while this lives,
/// takes each frame's drawing time and sets the renderer's quality, lower while frames miss 60
/// a second and back up when they have room; each change is logged. Whoever calls `Step` sets
/// the pace: the blocking loop below, or the browser's animation frames.
class WindowedFrames {
 public:
  using SteadyClock = std::chrono::steady_clock;

  WindowedFrames(Game& game, AppWindow& window, GlRenderer& renderer);
  ~WindowedFrames();
  WindowedFrames(const WindowedFrames&) = delete;
  WindowedFrames& operator=(const WindowedFrames&) = delete;

  enum class StepResult { Drawn, Paused, Closed };
  /// Takes the window's events and, unless the app is paused, runs and shows one frame.
  /// `Closed` when the window was closed or the scene is quitting.
  StepResult Step();
  /// Every frame as this long whatever the clock says, as the headless runner feeds them, so
  /// that a run is the same each time (golden images, timings beside the headless runner's);
  /// unset: each frame's measured time. While set, the drawing stays at full quality too,
  /// since the governor would follow the wall clock.
  void SetFixedDelta(std::optional<float> seconds) { fixedDelta_ = seconds; }

 private:
  Game& game_;
  AppWindow& window_;
  GlRenderer& renderer_;
  QualityGovernor governor_;
  SteadyClock::time_point last_;
  std::optional<float> fixedDelta_;
};

/// Plays a loaded game in a window at the display's pace (vsync, else about 60 frames a
/// second), one `WindowedFrames` step at a time. Returns when the window is closed, `frames`
/// have run (unset: no limit) or `stop` says so; the caller quits the game.
void RunInWindow(Game& game, AppWindow& window, GlRenderer& renderer, std::optional<int> frames,
                 const std::function<bool()>& stop);

}  // namespace tiedown
