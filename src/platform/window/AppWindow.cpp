#include "platform/window/AppWindow.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/app/InputState.h"
#include "platform/log/Log.h"

namespace tiedown {

struct AppWindow::Handles {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool videoStarted = false;

  ~Handles() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

namespace {

// The largest size of the reference's shape, up to 960 units tall, that fits the display's
// usable area with room for a title bar.
void StartSize(Vec2 reference, int& width, int& height) {
  height = 960;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
    height = std::min(height, usable.h - 64);
    height = std::min(height, static_cast<int>(static_cast<float>(usable.w) * reference.y / reference.x));
  }
  height = std::max(height, 320);
  width = static_cast<int>(static_cast<float>(height) * reference.x / reference.y);
}

void RequestGl(bool es) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Depth for when the renderer draws straight into the window (a GL without multisampling).
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

}  // namespace

Result<std::unique_ptr<AppWindow>> AppWindow::Open(const Options& options, Log& log) {
  // The pointer is the mouse or the first finger, each as itself: SDL must not fake one from
  // the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  std::unique_ptr<AppWindow> window(new AppWindow());
  window->handles_ = std::make_unique<Handles>();
  window->reference_ = options.reference;
  Handles& h = *window->handles_;
  // With no X or Wayland display named, only a console's own screen (KMS) is left to try:
  // asking the others anyway makes their client libraries complain on standard error.
#ifdef __EMSCRIPTEN__
  // A page's one video driver is its canvas, and its one GL WebGL 2, an OpenGL ES 3.0.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Error{std::string("no canvas (") + SDL_GetError() + ")"};
  h.videoStarted = true;
  constexpr bool kGlKinds[] = {true};
#else
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  const bool named = chosen && *chosen;
  if (!named && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "KMSDRM");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Error{std::string("no display (") + SDL_GetError() + ")"};
  h.videoStarted = true;
  // SDL falls back to drivers that show nothing; they count as a display only when asked for
  // by name (SDL_VIDEODRIVER=offscreen runs the windowed game on a machine without a screen).
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!named && (driver == "offscreen" || driver == "dummy"))
    return Error{"no display (SDL found only its " + std::string(driver) + " video driver)"};
  constexpr bool kGlKinds[] = {false, true};
#endif
  int width = 0, height = 0;
  StartSize(options.reference, width, height);
  for (bool es : kGlKinds) {
    RequestGl(es);
    h.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!h.window) continue;
    h.context = SDL_GL_CreateContext(h.window);
    if (h.context) break;
    SDL_DestroyWindow(h.window);
    h.window = nullptr;
  }
  if (!h.window) return Error{std::string("cannot open a window with OpenGL 3.3 or OpenGL ES 3.0 (") + SDL_GetError() + ")"};
  window->vsync_ = SDL_GL_SetSwapInterval(1) == 0;
  if (!window->vsync_) log.Warning(std::string("No vsync (") + SDL_GetError() + "); frames are paced by the clock");
  window->RefreshSizes();
  log.Info("Window: " + std::to_string(width) + "x" + std::to_string(height) + " (" +
           std::to_string(window->drawableWidth_) + "x" + std::to_string(window->drawableHeight_) + " pixels)");
  return window;
}

AppWindow::~AppWindow() = default;

void AppWindow::RefreshSizes() {
  int units[2] = {0, 0};
  SDL_GetWindowSize(handles_->window, &units[0], &units[1]);
  SDL_GL_GetDrawableSize(handles_->window, &drawableWidth_, &drawableHeight_);
  translator_.SetSizes({static_cast<float>(units[0]), static_cast<float>(units[1])},
                       {static_cast<float>(drawableWidth_), static_cast<float>(drawableHeight_)}, reference_);
}

WindowEvents AppWindow::Pump(InputState& input) {
  WindowEvents events;
  translator_.BeginPump();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    translator_.Translate(event, input, events);
    // Later pointer events of the same pump already use the new size.
    if (events.resized) RefreshSizes();
  }
  return events;
}

void AppWindow::WaitForEvent(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

void AppWindow::Present() { SDL_GL_SwapWindow(handles_->window); }

}  // namespace tiedown
