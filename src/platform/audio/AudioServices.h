#pragma once

#include <cstdint>

#include "platform/audio/AudioRecordingDevice.h"
#include "platform/audio/IAudioDevice.h"
#include "platform/haptics/IHaptics.h"
#include "platform/haptics/RecordingHaptics.h"

namespace tiedown {

class Log;

/// What the player hears and feels. Both start on recording backends, so every scene runs
/// without a sound card or a controller; the app points them at the real ones. The pointed-to
/// backends must outlive the scene.
struct AudioServices {
  AudioRecordingDevice recordingDevice;
  IAudioDevice* device = &recordingDevice;
  RecordingHaptics recordingHaptics;
  IHaptics* haptics = &recordingHaptics;

  /// Every vibration goes through here: it is written to the log at debug level (seen by
  /// tests and the log console, kept out of the info log), then handed to `haptics`.
  void Vibrate(Log& log, std::int64_t milliseconds);
};

}  // namespace tiedown
