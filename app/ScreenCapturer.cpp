/*
 * Keeps at most one request in `pending_` from `CaptureScreen` until `FrameEnded` draws and saves
 * it.
 */
#include "ScreenCapturer.h"

#include "platform/log/Log.h"

namespace tiedown {

void ScreenCapturer::CaptureScreen(const std::filesystem::path& file, int scaleFactor) {
  if (pending_) {
    log_.Warning("Screenshot not saved: " + file.string() + ": one screenshot a frame, and " +
                 pending_->file.string() + " was asked for first");
    return;
  }
  pending_ = Request{file, scaleFactor};
}

void ScreenCapturer::FrameEnded() {
  if (!pending_) return;
  const Request request = std::move(*pending_);
  // Cleared before drawing, so a failed capture is not tried again next frame and a new request
  // can be taken.
  pending_.reset();
  auto image = draw_(request.scaleFactor);
  if (!image) {
    log_.Warning("Screenshot not saved: " + request.file.string() + ": " + image.ErrorMessage());
    return;
  }
  if (auto saved = image.Value().Save(request.file); !saved)
    log_.Warning("Screenshot not saved: " + saved.ErrorMessage());
}

}  // namespace tiedown
