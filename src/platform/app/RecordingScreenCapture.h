#pragma once

#include <filesystem>
#include <vector>

#include "platform/app/IScreenCapture.h"

namespace tiedown {

/// A test double: keeps every request, in order, and writes nothing.
class RecordingScreenCapture final : public IScreenCapture {
 public:
  struct Request {
    std::filesystem::path file;
    int scaleFactor = 1;
    bool operator==(const Request&) const = default;
  };

  void CaptureScreen(const std::filesystem::path& file, int scaleFactor) override {
    requests_.push_back({file, scaleFactor});
  }
  const std::vector<Request>& Requests() const { return requests_; }

 private:
  std::vector<Request> requests_;
};

}  // namespace tiedown
