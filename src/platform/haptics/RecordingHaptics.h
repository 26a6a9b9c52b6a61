#pragma once

#include <vector>

#include "platform/haptics/IHaptics.h"

namespace tiedown {

/// The haptics of tests and headless runs: remembers every request, in order.
class RecordingHaptics final : public IHaptics {
 public:
  void Vibrate(std::int64_t milliseconds) override { requests_.push_back(milliseconds); }
  const std::vector<std::int64_t>& Requests() const { return requests_; }
  void Clear() { requests_.clear(); }

 private:
  std::vector<std::int64_t> requests_;
};

}  // namespace tiedown
