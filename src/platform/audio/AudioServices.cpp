/*
 * Writes a vibration request to the debug log, even when no haptics backend is set to receive it.
 */
#include "platform/audio/AudioServices.h"

#include <string>

#include "platform/log/Log.h"

namespace tiedown {

void AudioServices::Vibrate(Log& log, std::int64_t milliseconds) {
  log.Debug("Haptics: vibrate " + std::to_string(milliseconds) + " ms");
  if (haptics) haptics->Vibrate(milliseconds);
}

}  // namespace tiedown
