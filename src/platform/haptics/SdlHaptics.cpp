#include "platform/haptics/SdlHaptics.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/log/Log.h"

namespace tiedown {

// SDL's message output before ours took over, put back when the haptics close.
struct SdlHaptics::LogRoute {
  SDL_LogOutputFunction previous = nullptr;
  void* previousData = nullptr;

  explicit LogRoute(Log& log) {
    SDL_LogGetOutputFunction(&previous, &previousData);
    SDL_LogSetOutputFunction(&LogRoute::ToLog, &log);
  }
  ~LogRoute() { SDL_LogSetOutputFunction(previous, previousData); }
  LogRoute(const LogRoute&) = delete;
  LogRoute& operator=(const LogRoute&) = delete;

  // What SDL would print (it still filters by its own priorities) becomes a debug line.
  static void ToLog(void* log, int /*category*/, SDL_LogPriority /*priority*/, const char* message) {
    static_cast<Log*>(log)->Debug(std::string("SDL: ") + message);
  }
};

std::unique_ptr<SdlHaptics> SdlHaptics::Open(Log& log) {
  auto route = std::make_unique<LogRoute>(log);
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    route.reset();
    log.Warning(std::string("Haptics: game controllers unavailable (") + SDL_GetError() + "); vibration is only logged");
    return nullptr;
  }
  auto haptics = std::unique_ptr<SdlHaptics>(new SdlHaptics());
  haptics->logRoute_ = std::move(route);
  haptics->RefreshControllers();
  return haptics;
}

SdlHaptics::SdlHaptics() = default;

SdlHaptics::~SdlHaptics() {
  for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  // After the shutdown, whose messages still come to the log.
  logRoute_.reset();
}

void SdlHaptics::RefreshControllers() {
  // Lets SDL notice controllers that came or went since the last look.
  SDL_GameControllerUpdate();
  for (auto it = controllers_.begin(); it != controllers_.end();) {
    if (SDL_GameControllerGetAttached(it->second)) {
      ++it;
    } else {
      SDL_GameControllerClose(it->second);
      it = controllers_.erase(it);
    }
  }
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    if (!SDL_IsGameController(i)) continue;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
    if (controllers_.contains(id)) continue;
    if (SDL_GameController* controller = SDL_GameControllerOpen(i)) controllers_.emplace(id, controller);
  }
}

void SdlHaptics::Vibrate(std::int64_t milliseconds) {
  if (milliseconds <= 0) return;
  RefreshControllers();
  const auto duration = static_cast<Uint32>(std::min<std::int64_t>(milliseconds, 0xFFFFFFFF));
  for (auto& [id, controller] : controllers_)
    if (SDL_GameControllerHasRumble(controller)) SDL_GameControllerRumble(controller, 0xFFFF, 0xFFFF, duration);
}

}  // namespace tiedown
