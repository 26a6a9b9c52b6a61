/*
 * Opens desktop vibration through `SdlHaptics`, passing its null result on unchanged.
 */
#include "platform/haptics/DeviceHaptics.h"

#include "platform/haptics/SdlHaptics.h"

namespace tiedown {

std::unique_ptr<IHaptics> OpenDeviceHaptics(Log& log) { return SdlHaptics::Open(log); }

}  // namespace tiedown
