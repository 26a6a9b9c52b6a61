#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/Result.h"

namespace tiedown {

class GlRenderer;
class ImageFramebuffer;
class Log;
class Scene;

/// A `GlRenderer` drawing into an image in memory instead of a window: a GL context of its
/// own on EGL's surfaceless platform (Mesa; no display, no window), so screenshots and golden
/// images work on a machine with no screen at all. Nothing here is touched until one is made,
/// so runs that never capture need no EGL.
///
/// Its context is made current when it is created and on every capture; one at a time per
/// thread, and none beside a window's context on the same thread.
class OffscreenRenderer {
 public:
  /// The error says what is missing (EGL's surfaceless platform, a GL 3.3 or ES 3.0 context).
  static Result<std::unique_ptr<OffscreenRenderer>> Create(int width, int height, Log& log);
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  /// Draws the scene as it stands and reads it back: `Width() * Height()` RGBA pixels, rows
  /// from the top down, valid until the next capture.
  const std::vector<std::uint8_t>& Capture(Scene& scene);
  GlRenderer& Renderer() { return *renderer_; }
  /// Waits until the GL has carried out everything asked of it so far: software rasterisers
  /// draw on their own threads after the calls return, so a frame's cost shows only here.
  void Finish();

  struct Context;

 private:
  OffscreenRenderer() = default;

  std::unique_ptr<Context> context_;
  std::unique_ptr<GlRenderer> renderer_;
  std::unique_ptr<ImageFramebuffer> image_;
  int width_ = 0, height_ = 0;
};

}  // namespace tiedown
