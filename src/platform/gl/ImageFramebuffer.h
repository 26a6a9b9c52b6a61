#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/Result.h"

namespace tiedown {

/// A framebuffer object with one RGBA colour buffer of a fixed size, made in the GL context
/// current at creation, read back as an image: what offscreen drawing and window screenshots
/// draw into. It must be destroyed while that context is current.
class ImageFramebuffer {
 public:
  /// The error says why (larger than the GL allows, an incomplete framebuffer).
  static Result<std::unique_ptr<ImageFramebuffer>> Create(int width, int height);
  ~ImageFramebuffer();
  ImageFramebuffer(const ImageFramebuffer&) = delete;
  ImageFramebuffer& operator=(const ImageFramebuffer&) = delete;

  /// The framebuffer's GL name, for `GlRenderer::SetTarget`.
  unsigned Handle() const { return framebuffer_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  /// `Width() * Height()` RGBA pixels as drawn so far, rows from the top down, valid until
  /// the next read.
  const std::vector<std::uint8_t>& Read();

 private:
  ImageFramebuffer() = default;

  unsigned framebuffer_ = 0, colour_ = 0;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> rows_, pixels_;
};

}  // namespace tiedown
