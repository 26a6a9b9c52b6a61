#pragma once

#include "platform/ads/AdServices.h"
#include "platform/analytics/AnalyticsServices.h"
#include "platform/audio/AudioServices.h"
#include "platform/app/RecordingScreenCapture.h"
#include "platform/app/RecordingUrlOpener.h"
#include "platform/scene/SceneServices.h"
#include "platform/services/AppServices.h"
#include "platform/services/StoreServices.h"

namespace tiedown {

class Scene;

/// The outside services one running game uses: the scene's own, the app's (info, clock,
/// input), the player's store, sound and haptics, analytics, ads, URL opening and screen capture. Built by the composition root (or a test)
/// and handed to the scene; game code reaches it with `ServicesOf(scene)`, or reaches one
/// part through its own header and `Find` (`AppServicesOf`, `StoreServicesOf`,
/// `Require<AdServices>()`, ...), so that it includes only what it uses.
struct Services : SceneServices, AppServices, StoreServices, private IFrameObserver {
  Services();

  AudioServices audio;
  AnalyticsServices analytics;
  /// What `Find<IUrlOpener>()` and `Find<IScreenCapture>()` answer until the app provides its
  /// real backends: tests read what was asked of them here.
  RecordingUrlOpener recordingUrls;
  RecordingScreenCapture recordingCaptures;
  AdServices ads;

 private:
  void FrameEnded() override;
  void AppPaused(bool paused) override;
};

/// The full bundle a scene was built with. A scene built on bare `SceneServices` (a file
/// check) has none: reading it is a missing reference.
Services& ServicesOf(const Scene& scene);

}  // namespace tiedown
