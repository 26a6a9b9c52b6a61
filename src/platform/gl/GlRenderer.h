#pragma once

#include <memory>

#include "platform/base/Result.h"
#include "platform/render/RenderQuality.h"
#include "platform/scene/IFrameHooks.h"

namespace tiedown {

class Log;

/// Draws a scene with OpenGL: every enabled mesh renderer on an active object, lit by the
/// scene's sun with a shadow map; ropes as smooth tubes in their mesh renderer's colour;
/// particle bursts as camera-facing discs; then the screen overlay (the `DrawList2D` the
/// scene's services provide, if any). The view is the first active camera's, letterboxed into
/// the target with bars in its background colour, through the camera's own matrices, so what
/// is drawn under a screen point is what the pointer's ray from that point meets.
///
/// It draws at a `RenderQuality`, full by default: into a multisampled buffer of the target's
/// size (4 samples, or as many as the GL offers) resolved into the target, with a 2048 texel
/// shadow map filtered by 9 lookups. A lower quality is for a window whose frames run late
/// (fewer samples, lookups and texels, and the world drawn smaller and stretched under an
/// overlay at full size). Meshes, programs and buffers are made once, and again when the size
/// or the quality changes; a steady frame allocates nothing on the heap (its lists keep their
/// storage; a rope or overlay larger than any before grows them once).
///
/// Needs a current OpenGL 3.3 core or OpenGL ES 3.0 context for its whole life, the same one
/// on every call; it uses nothing outside what the two share.
class GlRenderer final : public IRenderer {
 public:
  /// Builds the meshes and programs in the current context; the error says what the GL lacks.
  static Result<std::unique_ptr<GlRenderer>> Create(Log& log);
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// Where frames go: the framebuffer object `framebuffer` (0: the window's own) of
  /// `width` x `height` pixels. A new size rebuilds the multisampled buffer at the next frame.
  void SetTarget(unsigned framebuffer, int width, int height);
  unsigned TargetFramebuffer() const;
  int TargetWidth() const;
  int TargetHeight() const;
  void Render(Scene& scene) override;

  /// How much the next frames draw; buffers of another size are rebuilt at the next frame.
  void SetQuality(const RenderQuality& quality);
  const RenderQuality& Quality() const;
  /// Waits until the GL has drawn everything asked of it, so that the time a frame took to draw
  /// can be read off a clock (a software GL draws on its own threads after the calls return).
  void Finish();

  /// Samples per pixel of the buffer frames are drawn into (0: drawn straight into the target).
  int Samples() const;

  struct State;

 private:
  explicit GlRenderer(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace tiedown
