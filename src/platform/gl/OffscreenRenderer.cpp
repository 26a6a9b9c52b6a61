/*
 * Draws scenes without a window, by opening an EGL context that has no surface and rendering into
 * an image framebuffer. Creation goes in order: context, image, renderer, then the renderer is
 * pointed at the image. Capturing and finishing first make the context current again, because GL
 * calls act on whichever context the calling thread has current. Destruction runs the other way,
 * with the context last.
 */
#include "platform/gl/OffscreenRenderer.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstring>
#include <string>

#include "platform/gl/GlRenderer.h"
#include "platform/gl/ImageFramebuffer.h"
#include "platform/log/Log.h"

namespace tiedown {

struct OffscreenRenderer::Context {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;

  // The display is not terminated: EGL hands every caller the same one, so terminating it
  // would pull it from under any other offscreen renderer, and the driver would be unloaded
  // and loaded again for the next. It lasts as long as the process.
  ~Context() {
    if (display == EGL_NO_DISPLAY) return;
    // Released first, because EGL only marks a context for deletion while it is still current on a
    // thread.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
  }
  // With no surface there is no default framebuffer to draw on, so frames need a framebuffer
  // object as their target.
  bool MakeCurrent() const { return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context); }
};

namespace {

// Matches whole names in a space-separated list; a null list, which EGL returns when the query
// fails, counts as having none.
bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  const std::size_t length = std::strlen(name);
  // A hit inside a longer name is passed over and the search resumes one character on:
  // "EGL_KHR_foo" is not found in "EGL_KHR_foo_bar". `p[-1]` is read only when `p` is past the
  // start of the list.
  for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
    if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) return true;
  return false;
}

// Reading the EGL error also resets it, so this must run before any other EGL call. Callers build
// the message in the return statement, ahead of the context's destructor and its own EGL calls.
std::string EglError(const char* what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
  return std::string(what) + " failed (EGL error " + code + ")";
}

// A desktop GL 3.3 core context where the driver has one, else OpenGL ES 3.0: the renderer
// draws the same on both.
Result<std::unique_ptr<OffscreenRenderer::Context>> OpenContext() {
  // Asking without a display lists the client extensions, which are needed before a platform
  // display can be chosen.
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
    return Error{"EGL has no surfaceless platform (EGL_MESA_platform_surfaceless); install Mesa's EGL "
                 "(Debian: libegl1 libegl-mesa0 libgl1-mesa-dri)"};
  auto context = std::make_unique<OffscreenRenderer::Context>();
  context->display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (context->display == EGL_NO_DISPLAY) return Error{EglError("eglGetPlatformDisplayEXT(surfaceless)")};
  if (!eglInitialize(context->display, nullptr, nullptr)) {
    // Cleared so that the destructor makes no calls on a display that was never initialised.
    context->display = EGL_NO_DISPLAY;
    return Error{EglError("eglInitialize(surfaceless)")};
  }
  const char* extensions = eglQueryString(context->display, EGL_EXTENSIONS);
  if (!HasExtension(extensions, "EGL_KHR_surfaceless_context"))
    return Error{"EGL cannot make a context current without a surface (EGL_KHR_surfaceless_context)"};
  const bool noConfig = HasExtension(extensions, "EGL_KHR_no_config_context");

  struct Attempt {
    EGLenum api;
    EGLint renderable;
    EGLint attributes[7];
  };
  // Each attribute list ends at `EGL_NONE`; the shorter ES list leaves zeros after it that EGL
  // does not read.
  const Attempt attempts[] = {
      {EGL_OPENGL_API, EGL_OPENGL_BIT,
       {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE}},
      {EGL_OPENGL_ES_API, EGL_OPENGL_ES3_BIT, {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE}},
  };
  for (const Attempt& attempt : attempts) {
    // The bound API decides which kind of context `eglCreateContext` makes, so it is set anew for
    // each attempt.
    if (!eglBindAPI(attempt.api)) continue;
    EGLConfig config = EGL_NO_CONFIG_KHR;
    if (!noConfig) {
      // The pbuffer bit replaces EGL's default demand for configs that support windows.
      const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, attempt.renderable, EGL_NONE};
      EGLint found = 0;
      if (!eglChooseConfig(context->display, wanted, &config, 1, &found) || found == 0) continue;
    }
    context->context = eglCreateContext(context->display, config, EGL_NO_CONTEXT, attempt.attributes);
    if (context->context != EGL_NO_CONTEXT) break;
  }
  if (context->context == EGL_NO_CONTEXT)
    return Error{EglError("eglCreateContext for OpenGL 3.3 core and for OpenGL ES 3.0")};
  if (!context->MakeCurrent()) return Error{EglError("eglMakeCurrent without a surface")};
  return context;
}

}  // namespace

Result<std::unique_ptr<OffscreenRenderer>> OffscreenRenderer::Create(int width, int height, Log& log) {
  if (width <= 0 || height <= 0) return Error{"an offscreen image needs a size of at least 1 x 1"};
  auto context = OpenContext();
  if (!context) return Error{"no offscreen GL: " + context.ErrorMessage()};
  std::unique_ptr<OffscreenRenderer> offscreen(new OffscreenRenderer());
  // Stored before the image and renderer are made: if either fails, the destructor can still make
  // the context current and free what exists.
  offscreen->context_ = std::move(context).Value();
  offscreen->width_ = width;
  offscreen->height_ = height;
  auto image = ImageFramebuffer::Create(width, height);
  if (!image) return Error{"no offscreen GL: " + image.ErrorMessage()};
  offscreen->image_ = std::move(image).Value();
  auto renderer = GlRenderer::Create(log);
  if (!renderer) return Error{"no offscreen GL: " + renderer.ErrorMessage()};
  offscreen->renderer_ = std::move(renderer).Value();
  offscreen->renderer_->SetTarget(offscreen->image_->Handle(), width, height);
  return offscreen;
}

OffscreenRenderer::~OffscreenRenderer() {
  if (!context_) return;
  // GL objects go while their context is current, and before it.
  context_->MakeCurrent();
  renderer_.reset();
  image_.reset();
  context_.reset();
}

// The result refers to the image's own storage, so the next capture overwrites it; copy it to keep
// a frame.
const std::vector<std::uint8_t>& OffscreenRenderer::Capture(Scene& scene) {
  context_->MakeCurrent();
  renderer_->Render(scene);
  return image_->Read();
}

}  // namespace tiedown

namespace tiedown {

// Blocks until the GL has completed all commands issued in this context, so a clock read
// afterwards includes the drawing itself.
void OffscreenRenderer::Finish() {
  context_->MakeCurrent();
  glFinish();
}

}  // namespace tiedown
