#pragma once

#include <memory>

#include "platform/haptics/IHaptics.h"

namespace tiedown {

class Log;

/// The device's own vibration, where it has one: game-controller rumble on the desktop
/// (`SdlHaptics`), the browser's vibration in the browser. Null, with a warning, when there
/// is none to open. The log must outlive it.
std::unique_ptr<IHaptics> OpenDeviceHaptics(Log& log);

}  // namespace tiedown
