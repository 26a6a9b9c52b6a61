#pragma once

#include "platform/app/AppInfo.h"
#include "platform/app/Clock.h"
#include "platform/app/InputState.h"

namespace tiedown {

class Scene;

/// The app's part of a running game's services: facts about the build, the clock and the
/// input state. A header of its own, so that a component wanting input or time does not
/// include ads, analytics and sound with the whole bundle (`Services` holds this part).
struct AppServices {
  AppInfo app;
  Clock clock;
  InputState input;
};

/// The app services a scene was built with. A scene built on bare `SceneServices` (a file
/// check) has none: reading them is a missing reference.
AppServices& AppServicesOf(const Scene& scene);

}  // namespace tiedown
