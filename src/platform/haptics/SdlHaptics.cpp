#include "platform/haptics/SdlHaptics.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/log/Log.h"

namespace tiedown {

std::unique_ptr<SdlHaptics> SdlHaptics::Open(Log& log) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    log.Warning(std::string("Haptics: game controllers unavailable (") + SDL_GetError() + "); vibration is only logged");
    return nullptr;
  }
  auto haptics = std::unique_ptr<SdlHaptics>(new SdlHaptics());
  haptics->RefreshControllers();
  return haptics;
}

SdlHaptics::~SdlHaptics() {
  for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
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
