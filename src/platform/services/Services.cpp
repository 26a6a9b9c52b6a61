#include "platform/services/Services.h"

#include "platform/scene/Scene.h"

namespace tiedown {

Services::Services() {
  Provide<Services>(this);
  Provide<AppServices>(this);
  Provide<StoreServices>(this);
  Provide<AudioServices>(&audio);
  Provide<AnalyticsServices>(&analytics);
  Provide<IUrlOpener>(&recordingUrls);
  Provide<IScreenCapture>(&recordingCaptures);
  Provide<AdServices>(&ads);
  observers.push_back(this);
}

void Services::FrameEnded() {
  input.EndFrame();
  // The store's own clock says which put-off or failed saves are due; real time, not game time.
  if (store) store->SaveDue();
}

void Services::AppPaused(bool paused) {
  // Going to the background may be the last moment the process gets: fold the store's log
  // and write out the buffered analytics now.
  if (!paused) return;
  if (store) store->Checkpoint();
  analytics.Flush();
}

Services& ServicesOf(const Scene& scene) { return scene.GetServices().Require<Services>(); }

}  // namespace tiedown
