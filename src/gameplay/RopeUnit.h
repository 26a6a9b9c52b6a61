#pragma once

#include "core/ManagedBehaviour.h"

namespace tiedown {

/// One rope of a level set-up, from a fixed pin to a loose lock end. Blocked for good when
/// the ride starts: no new grabs after that.
class RopeUnit final : public ManagedBehaviour {
 public:
  /// No new grabs; set when the ride starts, never cleared.
  bool blocked = false;

  void Block() { blocked = true; }
};

}  // namespace tiedown
