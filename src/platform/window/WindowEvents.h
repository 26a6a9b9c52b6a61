#pragma once

#include <optional>

namespace tiedown {

/// What one pump of a window's events asks of the app beyond input: to quit (the window was
/// closed), or to go to the background or come back (the window was minimised or hidden, or
/// shown again). A pause and resume within one pump cancel out.
struct WindowEvents {
  bool quit = false;
  /// Set when the app's paused state changed: true paused, false resumed.
  std::optional<bool> paused;
  /// The drawable area changed size; the renderer's target follows.
  bool resized = false;
};

}  // namespace tiedown
