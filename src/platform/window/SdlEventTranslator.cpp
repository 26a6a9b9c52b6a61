/*
 * Each SDL event goes through Translate, which writes pointer and key changes straight into
 * InputState and leaves quit, resize and pause in the WindowEvents of the current pump. Positions
 * travel from window units to drawable pixels to reference points, so SetSizes has to supply the
 * current sizes before pointer events are translated. The device that owns the pointer is kept in
 * finger_ or mouseHeld_, while pressed_ tells whether its press landed in the view and was
 * reported. BeginPump must run before a pump's first event, because SetPaused compares against the
 * state it saves.
 */
#include "platform/window/SdlEventTranslator.h"

#include <algorithm>

#include "platform/app/InputState.h"

namespace tiedown {

void SdlEventTranslator::SetSizes(Vec2 windowUnits, Vec2 drawablePixels, Vec2 reference) {
  windowUnits_ = windowUnits;
  letterbox_ = {reference, drawablePixels};
}

// With a 540x960 window drawn at 1080x1920 pixels both factors are 2, so window point (100, 50)
// becomes pixel (200, 100) before the letterbox maps it. A zero window size gives a factor of 1
// instead of a division by zero.
Vec2 SdlEventTranslator::ToReference(Vec2 windowPoint) const {
  // On a HiDPI screen a window unit covers several pixels.
  const float sx = windowUnits_.x > 0 ? letterbox_.target.x / windowUnits_.x : 1;
  const float sy = windowUnits_.y > 0 ? letterbox_.target.y / windowUnits_.y : 1;
  return letterbox_.ToReference({windowPoint.x * sx, windowPoint.y * sy});
}

Vec2 SdlEventTranslator::Clamped(Vec2 p) const {
  return {std::clamp(p.x, 0.0f, letterbox_.reference.x), std::clamp(p.y, 0.0f, letterbox_.reference.y)};
}

void SdlEventTranslator::Press(Vec2 windowPoint, InputState& input) {
  const Vec2 at = ToReference(windowPoint);
  // A press in the bars still leaves its device owning the pointer until release, but with
  // pressed_ false that release is never sent as a PointerUp without a PointerDown.
  pressed_ = letterbox_.Contains(at);
  if (pressed_) input.PointerDown(at);
}

void SdlEventTranslator::SetPaused(bool paused, WindowEvents& out) {
  if (paused_ == paused) return;
  paused_ = paused;
  // From a running start, minimising sets out.paused to true and restoring in the same pump resets
  // it to empty, so the caller sees no change.
  if (paused == pausedAtPumpStart_) out.paused.reset();
  else out.paused = paused;
}

void SdlEventTranslator::Translate(const SDL_Event& event, InputState& input, WindowEvents& out) {
  switch (event.type) {
    case SDL_QUIT: out.quit = true; break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      // A press dropped here leaves mouseHeld_ false, so its later button-up is ignored as well.
      if (finger_ || mouseHeld_) break;
      mouseHeld_ = true;
      Press({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}, input);
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID || finger_) break;
      // Mouse moves are reported with no button held too, unlike finger moves, which need a
      // reported press.
      input.PointerMove(Clamped(ToReference({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)})));
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !mouseHeld_) break;
      mouseHeld_ = false;
      if (pressed_) input.PointerUp(Clamped(ToReference({static_cast<float>(event.button.x), static_cast<float>(event.button.y)})));
      pressed_ = false;
      break;
    case SDL_FINGERDOWN:
      if (finger_ || mouseHeld_) break;
      finger_ = event.tfinger.fingerId;
      // Fingers come in 0..1 of the window.
      Press({event.tfinger.x * windowUnits_.x, event.tfinger.y * windowUnits_.y}, input);
      break;
    case SDL_FINGERMOTION:
      // An empty finger_ compares unequal to every id, so this also drops motion when no finger is
      // tracked.
      if (finger_ != event.tfinger.fingerId || !pressed_) break;
      input.PointerMove(Clamped(ToReference({event.tfinger.x * windowUnits_.x, event.tfinger.y * windowUnits_.y})));
      break;
    case SDL_FINGERUP:
      if (finger_ != event.tfinger.fingerId) break;
      finger_.reset();
      if (pressed_) input.PointerUp(Clamped(ToReference({event.tfinger.x * windowUnits_.x, event.tfinger.y * windowUnits_.y})));
      pressed_ = false;
      break;
    case SDL_KEYDOWN:
      if (!event.key.repeat) input.KeyDown(SDL_GetKeyName(event.key.keysym.sym));
      break;
    case SDL_KEYUP: input.KeyUp(SDL_GetKeyName(event.key.keysym.sym)); break;
    // A phone's app going to the background and coming back.
    case SDL_APP_WILLENTERBACKGROUND: SetPaused(true, out); break;
    case SDL_APP_DIDENTERFOREGROUND: SetPaused(false, out); break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: SetPaused(true, out); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED: SetPaused(false, out); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: out.resized = true; break;
        case SDL_WINDOWEVENT_CLOSE: out.quit = true; break;
        default: break;
      }
      break;
    default: break;
  }
}

}  // namespace tiedown
