#pragma once

#include <vector>

#include "audio/VibrationEvent.h"
#include "audio/VibrationUnit.h"
#include "core/ISubscriber.h"
#include "core/SingletonBehaviour.h"

namespace tiedown {

/// Turns game events into short vibrations. The stored vibration switch is read at every
/// request (any non-zero value is on). An entry with a cool-down vibrates at most once per
/// `waitDelay` scaled seconds; requests inside the cool-down are dropped, not queued.
class VibrationManager final : public SingletonBehaviour<VibrationManager>, public ISubscriber {
 public:
  std::vector<VibrationUnit> vibrationUnits;

  /// Vibrates for the event's entry; an event without one is ignored.
  void Vibrate(VibrationEvent vibrationEvent);

  void OnCreate() override;
  void OnDestruction() override;
  /// Reacts to no message.
  void Reaction(Message message, const MessageParameters& parameters) override;

 private:
  /// The first entry for the event, in array order, or null.
  VibrationUnit* GetUnitByEvent(VibrationEvent vibrationEvent);
};

}  // namespace tiedown
