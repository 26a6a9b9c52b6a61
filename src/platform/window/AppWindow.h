#pragma once

#include <memory>
#include <string>

#include "platform/base/Result.h"
#include "platform/math/Vec2.h"
#include "platform/window/SdlEventTranslator.h"
#include "platform/window/WindowEvents.h"

namespace tiedown {

class InputState;
class Log;

/// The game's window: resizable, portrait, sized to fit the display, HiDPI aware, with an
/// OpenGL 3.3 core context (OpenGL ES 3.0 where that is all there is) current on the thread
/// that opened it and vsync on where the driver allows it. It has no idea what is drawn; the
/// renderer letterboxes the reference screen into `DrawableSize`.
class AppWindow {
 public:
  struct Options {
    std::string title = "Tiedown";
    Vec2 reference{1080, 1920};
  };
  /// Fails, with SDL's reason, where there is no display to open a window on.
  static Result<std::unique_ptr<AppWindow>> Open(const Options& options, Log& log);
  ~AppWindow();
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  /// Takes every pending event: the pointer and keys into `input`, the rest into the result.
  /// Call once a frame, before the frame.
  WindowEvents Pump(InputState& input);
  /// Sleeps until an event arrives or `milliseconds` pass, so a paused app uses no CPU.
  void WaitForEvent(int milliseconds);
  /// Shows what was drawn; with vsync it waits for the display's refresh.
  void Present();

  /// The pixels the GL draws, more than the window's units on a HiDPI screen.
  int DrawableWidth() const { return drawableWidth_; }
  int DrawableHeight() const { return drawableHeight_; }
  bool Vsync() const { return vsync_; }
  bool Paused() const { return translator_.Paused(); }

  struct Handles;

 private:
  AppWindow() = default;
  void RefreshSizes();

  std::unique_ptr<Handles> handles_;
  SdlEventTranslator translator_;
  Vec2 reference_{1080, 1920};
  int drawableWidth_ = 0, drawableHeight_ = 0;
  bool vsync_ = false;
};

}  // namespace tiedown
