#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/app/IScreenCapture.h"
#include "platform/base/Result.h"
#include "platform/gl/PngImage.h"
#include "platform/scene/IFrameObserver.h"

namespace tiedown {

class Log;

/// The game's screen capture: a request waits for the end of its frame, when the frame has
/// been drawn, then `draw` makes the image at the asked scale and it is written as a PNG file.
/// One capture a frame: a second request in the same frame is a warning and is dropped. A
/// failure (no GL, a folder that cannot be written) is a warning naming the file.
class ScreenCapturer final : public IScreenCapture, public IFrameObserver {
 public:
  using DrawAtScale = std::function<Result<PngImage>(int scaleFactor)>;

  ScreenCapturer(Log& log, DrawAtScale draw) : log_(log), draw_(std::move(draw)) {}

  void CaptureScreen(const std::filesystem::path& file, int scaleFactor) override;
  void FrameEnded() override;

 private:
  struct Request {
    std::filesystem::path file;
    int scaleFactor;
  };
  Log& log_;
  DrawAtScale draw_;
  std::optional<Request> pending_;
};

}  // namespace tiedown
