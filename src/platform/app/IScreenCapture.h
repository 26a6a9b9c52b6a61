#pragma once

#include <filesystem>

namespace tiedown {

/// Saves what the screen shows as a PNG file. A request is carried out after the frame it was
/// made in has been drawn, so the caller never waits for the file; a capture that fails (no GL,
/// a folder that cannot be written) is reported in the log by the backend.
class IScreenCapture {
 public:
  virtual ~IScreenCapture() = default;
  /// The image is `scaleFactor` times the screen's size each way (1 or more).
  virtual void CaptureScreen(const std::filesystem::path& file, int scaleFactor) = 0;
};

}  // namespace tiedown
