#pragma once

#include <cstdint>

namespace tiedown {

/// The device's vibration motor.
class IHaptics {
 public:
  virtual ~IHaptics() = default;
  /// Vibrates for about `milliseconds`; 0 or less does nothing.
  virtual void Vibrate(std::int64_t milliseconds) = 0;
};

}  // namespace tiedown
