#include "platform/haptics/DeviceHaptics.h"

#include <emscripten/emscripten.h>

#include "platform/log/Log.h"

namespace tiedown {
namespace {

EM_JS(int, BrowserCanVibrate, (), { return (typeof navigator.vibrate === "function") ? 1 : 0; });

// The browser may refuse (no motor, no user gesture yet, a setting): that is no error to the game.
EM_JS(void, BrowserVibrate, (double milliseconds), {
  try { navigator.vibrate(milliseconds); } catch (e) {}
});

/// Vibration through the browser's vibration call (phones' browsers mostly). The audio
/// services log every request, so a browser without one only loses the buzz.
class BrowserHaptics final : public IHaptics {
 public:
  void Vibrate(std::int64_t milliseconds) override {
    if (milliseconds > 0) BrowserVibrate(static_cast<double>(milliseconds));
  }
};

}  // namespace

std::unique_ptr<IHaptics> OpenDeviceHaptics(Log& log) {
  if (!BrowserCanVibrate()) {
    log.Info("This browser has no vibration; vibration requests are only logged");
    return nullptr;
  }
  return std::make_unique<BrowserHaptics>();
}

}  // namespace tiedown
