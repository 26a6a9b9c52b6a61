#pragma once

#include <cstdint>

#include "audio/VibrationEvent.h"

namespace tiedown {

/// How one event vibrates. `mileseconds` and `continous` are spelled as scene files store them.
struct VibrationUnit {
  /// Key of the entry; the first entry with this value wins.
  VibrationEvent vibrationEvent = VibrationEvent::None;
  /// The haptic style chosen in the scene; kept for the device, not read by the manager.
  std::int32_t hapticType = 0;
  /// Length of the vibration.
  std::int64_t mileseconds = 0;
  /// When true, the entry has a cool-down of `waitDelay` seconds.
  bool continous = false;
  /// Length of the cool-down, in scaled seconds.
  float waitDelay = 0;
  /// True during the cool-down (run-time state, not stored in scene files).
  bool busy = false;
};

}  // namespace tiedown
