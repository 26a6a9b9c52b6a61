#pragma once

#include <SDL.h>

#include <optional>

#include "platform/math/Letterbox.h"
#include "platform/math/Vec2.h"
#include "platform/window/WindowEvents.h"

namespace tiedown {

class InputState;

/// Turns SDL's events into the game's input and the app's pause and quit.
///
/// The mouse and the first finger are one pointer (other fingers, and the mouse while a
/// finger is down, are ignored), in reference screen points through the same letterbox the
/// renderer draws with: a press in the bars is not a press, and a drag that leaves the view is
/// held at its edge. Keys arrive by SDL's names ("Tab", "Escape", "A"), without auto-repeat.
class SdlEventTranslator {
 public:
  /// The window's size in SDL's window units (what mouse events use) and in pixels (what the
  /// GL draws; larger on a HiDPI screen), and the reference screen.
  void SetSizes(Vec2 windowUnits, Vec2 drawablePixels, Vec2 reference);
  /// Starts one pump's worth of events: a pause and a resume both inside it cancel out.
  void BeginPump() { pausedAtPumpStart_ = paused_; }
  void Translate(const SDL_Event& event, InputState& input, WindowEvents& out);
  bool Paused() const { return paused_; }

 private:
  /// A point in window units as a reference point.
  Vec2 ToReference(Vec2 windowPoint) const;
  Vec2 Clamped(Vec2 reference) const;
  void Press(Vec2 windowPoint, InputState& input);
  void SetPaused(bool paused, WindowEvents& out);

  Vec2 windowUnits_{1080, 1920};
  Letterbox letterbox_;
  std::optional<SDL_FingerID> finger_;
  bool mouseHeld_ = false;
  bool pressed_ = false;
  bool paused_ = false;
  bool pausedAtPumpStart_ = false;
};

}  // namespace tiedown
