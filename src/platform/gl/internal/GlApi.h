#pragma once

// The GL entry points the renderer draws with, and what kind of GL the current context is.
// On the desktop libepoxy resolves them for whatever context is current; in the browser they
// are WebGL 2 through the GL ES 3.0 headers, which the renderer's subset fits as it stands.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace tiedown::gl_api {

/// Whether the current context is desktop OpenGL (else OpenGL ES or WebGL).
inline bool IsDesktopGl() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return epoxy_is_desktop_gl();
#endif
}

/// The current context's version times ten (33 for 3.3); WebGL 2 counts as ES 3.0.
inline int GlVersion() {
#ifdef __EMSCRIPTEN__
  return 30;
#else
  return epoxy_gl_version();
#endif
}

}  // namespace tiedown::gl_api
