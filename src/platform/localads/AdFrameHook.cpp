/*
 * Puts the ad SDK ahead of the scene for input, drawing and time. `FrameEnded` compares the SDK's
 * cover state with `pausing_`, so pause and resume work runs only when that state changes.
 */
#include "platform/localads/AdFrameHook.h"

#include "platform/localads/LocalAdSdk.h"
#include "platform/scene/Scene.h"

namespace tiedown {

void AdFrameHook::DispatchPointerEvents(Scene& scene) {
  if (sdk_.HandleInput(input_)) return;
  inner_.DispatchPointerEvents(scene);
}

void AdFrameHook::Render(Scene& scene) {
  sdk_.Draw(list_, fonts_);
  if (next_) next_->Render(scene);
}

void AdFrameHook::FrameEnded() {
  Time& time = scene_.GetTime();
  // Unscaled time, because the pause below sets the scale to 0 and an ad's countdown must still
  // run.
  sdk_.Advance(time.UnscaledDeltaTime());
  const bool cover = sdk_.FullScreenAdShowing();
  if (cover == pausing_) return;
  pausing_ = cover;
  if (cover) {
    // Read before the zero is written, so a game slowed to 0.5 resumes at 0.5.
    scaleBeforePause_ = time.TimeScale();
    time.SetTimeScale(0);
    scene_.GetLog().Info("Full-screen ad: game paused");
  } else {
    time.SetTimeScale(scaleBeforePause_);
    scene_.GetLog().Info("Full-screen ad closed: game resumed");
  }
  scene_.NotifyAppPause(cover);
  for (IFrameObserver* observer : scene_.GetServices().observers)
    if (observer != this) observer->AppPaused(cover);
}

}  // namespace tiedown
