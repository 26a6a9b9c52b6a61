#pragma once

#include <chrono>
#include <string>

namespace tiedown {

/// Current local date and time. Tests may pin it.
class Clock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  TimePoint Now() const { return pinned_ ? pinnedAt_ : std::chrono::system_clock::now(); }
  void Pin(TimePoint at) {
    pinned_ = true;
    pinnedAt_ = at;
  }
  void Unpin() { pinned_ = false; }
  /// Local time formatted with strftime, e.g. "%Y-%m-%d_%H-%M-%S".
  std::string LocalText(const char* format) const;
  /// The local date and time in this platform's default form, "2024-05-01 13:45:07.042": to
  /// the millisecond, so texts taken a moment apart differ.
  std::string DefaultText() const;

 private:
  bool pinned_ = false;
  TimePoint pinnedAt_{};
};

}  // namespace tiedown
