#pragma once

namespace tiedown {

/// A service that the frame loop tells about the frame's end and the app going to the
/// background (input edges reset, the store folding its log). Registered on the scene's
/// services by whoever owns the service.
class IFrameObserver {
 public:
  virtual ~IFrameObserver() = default;
  /// After the last step of every frame.
  virtual void FrameEnded() {}
  /// After every behaviour heard of the pause or resume.
  virtual void AppPaused(bool /*paused*/) {}
};

}  // namespace tiedown
