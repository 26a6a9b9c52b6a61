/*
 * Allocates an RGBA8 colour buffer in GL and copies its pixels back to memory. Creation rejects
 * sizes that are not positive or exceed the GL's limit before making anything, then sizes two
 * equal byte buffers once. Each read fills the first from GL and writes the second with the rows
 * reversed, so reading allocates no further pixel storage.
 */
#include "platform/gl/ImageFramebuffer.h"

#include "platform/gl/internal/GlApi.h"

#include <cstring>
#include <string>

namespace tiedown {

Result<std::unique_ptr<ImageFramebuffer>> ImageFramebuffer::Create(int width, int height) {
  if (width <= 0 || height <= 0) return Error{"an image needs a size of at least 1 x 1"};
  GLint largest = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
  if (width > largest || height > largest)
    return Error{"an image of " + std::to_string(width) + "x" + std::to_string(height) + " is larger than this GL's " +
                 std::to_string(largest) + " pixels a side"};
  // The object owns the GL names as soon as they are generated, so the early return for an
  // incomplete framebuffer deletes them through the destructor.
  std::unique_ptr<ImageFramebuffer> image(new ImageFramebuffer());
  image->width_ = width;
  image->height_ = height;
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &image->framebuffer_);
  glGenRenderbuffers(1, &image->colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, image->colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, image->framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, image->colour_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (!complete)
    return Error{"the framebuffer of " + std::to_string(width) + "x" + std::to_string(height) + " is not complete"};
  // Widened before multiplying: 30000 x 20000 x 4 is 2,400,000,000 bytes, more than a 32-bit int
  // holds.
  const auto bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  image->rows_.resize(bytes);
  image->pixels_.resize(bytes);
  return image;
}

ImageFramebuffer::~ImageFramebuffer() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
}

const std::vector<std::uint8_t>& ImageFramebuffer::Read() {
  GLint previous = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  // Rows must be packed without padding. Under an alignment of 8, a 3 pixel row of 12 bytes would
  // take 16 and overrun `rows_`.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows_.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
  // GL reads from the bottom row up; images are stored from the top down.
  const auto stride = static_cast<std::size_t>(width_) * 4;
  // With a height of 3, image row 0 comes from GL row 2.
  for (int y = 0; y < height_; ++y)
    std::memcpy(pixels_.data() + static_cast<std::size_t>(y) * stride,
                rows_.data() + static_cast<std::size_t>(height_ - 1 - y) * stride, stride);
  return pixels_;
}

}  // namespace tiedown
