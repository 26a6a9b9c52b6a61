#pragma once

#include <cstdint>

#include "platform/scene/Behaviour.h"

namespace tiedown {

/// Opens the debug panel on every `pressTarget`-th click of the button on its own object:
/// clicks add up however far apart they come, and the count restarts each time the target
/// is reached, whether or not an active `DebugManager` was there to open.
class DebugButton final : public Behaviour {
 public:
  std::int32_t pressTarget = 5;

  /// Counts one click.
  void Count();
  std::int32_t PressCount() const { return pressCount_; }

  /// Listens to the clicks of the object's button (none: the button is never counted).
  void HandleFirstFrame() override;
  void HandleDestroy() override;

 private:
  std::int32_t pressCount_ = 0;
  bool listening_ = false;
};

}  // namespace tiedown
