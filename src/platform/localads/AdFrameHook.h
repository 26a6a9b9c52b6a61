#pragma once

#include "platform/scene/IFrameHooks.h"
#include "platform/scene/IFrameObserver.h"

namespace tiedown {

class DrawList2D;
class FontLibrary;
class InputState;
class LocalAdSdk;
class Scene;

/// Plugs the local ad SDK into one scene's frame loop, as a phone's SDK lives beside the
/// game's loop:
/// - between frames (frame end) it moves the SDK's clock on by the frame's real time and lets
///   it raise its due callbacks, so they arrive on the main thread and never inside a call;
/// - while a full-screen ad is up it pauses the game the way a phone's full-screen ad does:
///   the time scale goes to 0 (restored to what it was on close) and the scene and its
///   services get the app-pause notice, then the resume notice on close;
/// - as the pointer step it gives the pointer and the back key to the SDK first while an ad
///   or the debugger covers the screen, and to `inner` (the UI, then the world) otherwise;
/// - as the renderer after the UI it adds the SDK's overlay to the draw list, then runs the
///   next renderer.
class AdFrameHook final : public IPointerEventDispatcher, public IRenderer, public IFrameObserver {
 public:
  AdFrameHook(LocalAdSdk& sdk, Scene& scene, const InputState& input, IPointerEventDispatcher& inner,
              DrawList2D& list, FontLibrary& fonts)
      : sdk_(sdk), scene_(scene), input_(input), inner_(inner), list_(list), fonts_(fonts) {}

  void DispatchPointerEvents(Scene& scene) override;
  void Render(Scene& scene) override;
  void FrameEnded() override;
  void SetNextRenderer(IRenderer* next) { next_ = next; }
  /// The game is held by a full-screen ad.
  bool Pausing() const { return pausing_; }

 private:
  LocalAdSdk& sdk_;
  Scene& scene_;
  const InputState& input_;
  IPointerEventDispatcher& inner_;
  DrawList2D& list_;
  FontLibrary& fonts_;
  IRenderer* next_ = nullptr;
  bool pausing_ = false;
  float scaleBeforePause_ = 1;
};

}  // namespace tiedown
