#pragma once

#include <functional>
#include <optional>

#include "Game.h"
#include "platform/gl/GlRenderer.h"
#include "platform/window/AppWindow.h"

namespace tiedown {

/// Plays a loaded game in a window at the display's pace (vsync, else about 60 frames a
/// second), each frame with its measured time: the window's events first (pointer and keys
/// into the input state, minimising or hiding the window pauses the app and restoring resumes
/// it), then the frame, drawn by `renderer` into the window, then shown. While paused no frame
/// runs. A `QualityGovernor`, in the game's services for the run, takes each frame's drawing
/// time and sets the renderer's quality, lower while frames miss 60 a second and back up when
/// they have room; each change is logged. Returns when the window is closed, `frames` have run (unset: no limit) or `stop`
/// says so; the caller quits the game.
void RunInWindow(Game& game, AppWindow& window, GlRenderer& renderer, std::optional<int> frames,
                 const std::function<bool()>& stop);

}  // namespace tiedown
