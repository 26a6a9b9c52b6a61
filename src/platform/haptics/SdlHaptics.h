#pragma once

#include <memory>
#include <unordered_map>

#include "platform/haptics/IHaptics.h"

struct _SDL_GameController;

namespace tiedown {

class Log;

/// Vibration through the rumble motors of attached game controllers (a desktop stands in for
/// the phone's motor). Brings up only SDL's controller subsystem, which needs no display.
/// Controllers plugged in later are picked up at the next request. SDL ends a rumble on time
/// while its events are pumped, which the window's event loop does every frame.
///
/// While it is open, what SDL would print goes to the log given to `Open` as debug lines, so
/// the log must outlive it.
class SdlHaptics final : public IHaptics {
 public:
  /// Null, with a warning in the log, when the controller subsystem cannot start.
  static std::unique_ptr<SdlHaptics> Open(Log& log);
  ~SdlHaptics() override;
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;

  /// Full-strength rumble on every attached controller that has one.
  void Vibrate(std::int64_t milliseconds) override;
  /// Controllers open right now (after the last request's refresh).
  std::size_t ControllerCount() const { return controllers_.size(); }

 private:
  struct LogRoute;

  SdlHaptics();
  void RefreshControllers();

  std::unordered_map<int, _SDL_GameController*> controllers_;
  std::unique_ptr<LogRoute> logRoute_;
};

}  // namespace tiedown
