#pragma once

namespace tiedown {

class Collider;

/// Implemented by behaviours that want to know what enters and leaves a trigger collider on
/// their own object. Calls come after a physics step, never while the simulation runs, each
/// through its own guarded step: an exception ends that call only. `other` is valid for the
/// call; keep `RefTo(other)` to hold on to it. A receiver may destroy or disable anything,
/// the trigger and `other` included.
class ITriggerReceiver {
 public:
  virtual ~ITriggerReceiver() = default;
  /// `other` began touching the trigger (a narrow-phase contact, not just overlapping bounds).
  virtual void HandleTriggerEntered(Collider& /*other*/) {}
  /// `other` stopped touching it. A collider that is disabled or destroyed while inside
  /// sends nothing.
  virtual void HandleTriggerLeft(Collider& /*other*/) {}
};

}  // namespace tiedown
