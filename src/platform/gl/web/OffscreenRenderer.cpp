#include "platform/gl/OffscreenRenderer.h"

#include "platform/gl/GlRenderer.h"
#include "platform/gl/ImageFramebuffer.h"

namespace tiedown {

// A page has one GL context, its canvas's: screenshots there draw with the window's renderer
// into an image of their own, and nothing here is ever made.
struct OffscreenRenderer::Context {};

Result<std::unique_ptr<OffscreenRenderer>> OffscreenRenderer::Create(int, int, Log&) {
  return Error{"the browser has no offscreen GL; screenshots draw with the page's canvas"};
}

OffscreenRenderer::~OffscreenRenderer() = default;

const std::vector<std::uint8_t>& OffscreenRenderer::Capture(Scene&) { return image_->Read(); }

void OffscreenRenderer::Finish() {}

}  // namespace tiedown
