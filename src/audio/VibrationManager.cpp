#include "audio/VibrationManager.h"

#include "core/EventManager.h"
#include "data/DataManager.h"
#include "platform/scene/Scene.h"
#include "platform/audio/AudioServices.h"

namespace tiedown {

void VibrationManager::OnCreate() {
  SingletonBehaviour::OnCreate();
  SubscribeToBus(*this);
}

void VibrationManager::OnDestruction() {
  SingletonBehaviour::OnDestruction();
  UnsubscribeFromBus(*this);
}

void VibrationManager::Reaction(Message, const MessageParameters&) {}

VibrationUnit* VibrationManager::GetUnitByEvent(VibrationEvent vibrationEvent) {
  for (VibrationUnit& unit : vibrationUnits)
    if (unit.vibrationEvent == vibrationEvent) return &unit;
  return nullptr;
}

void VibrationManager::Vibrate(VibrationEvent vibrationEvent) {
  if (DataManager::Instance()->VibrationState() == 0) return;
  VibrationUnit* unit = GetUnitByEvent(vibrationEvent);
  if (!unit || unit->busy) return;
  if (unit->continous) {
    unit->busy = true;
    // Kept by index: an address into the array would not survive the array growing. The
    // manager by handle: re-hosted on the game manager, the cool-down can outlive it.
    const auto index = static_cast<std::size_t>(unit - vibrationUnits.data());
    ExecuteWithDelay(
        [self = RefTo(*this), index] {
          std::vector<VibrationUnit>& units = self->vibrationUnits;
          if (index < units.size()) units[index].busy = false;
        },
        unit->waitDelay);
  }
  Scene& scene = GetScene();
  scene.GetServices().Require<AudioServices>().Vibrate(scene.GetLog(), unit->mileseconds);
}

}  // namespace tiedown
