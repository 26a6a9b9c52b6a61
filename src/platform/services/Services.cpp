#include "platform/services/Services.h"

#include "platform/scene/Scene.h"

namespace tiedown {

Services::Services() {
  Provide<Services>(this);
  Provide<AudioServices>(&audio);
  observers.push_back(this);
}

void Services::AppPaused(bool paused) {
  // Going to the background may be the last moment the process gets: fold the log now.
  if (paused && store) store->Checkpoint();
}

Services& ServicesOf(const Scene& scene) { return scene.GetServices().Require<Services>(); }

}  // namespace tiedown
