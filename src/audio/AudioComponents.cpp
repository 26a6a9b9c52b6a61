#include "audio/AudioComponents.h"

#include "audio/VibrationManager.h"
#include "platform/AudioPlatformComponents.h"
#include "platform/ComponentRegistry.h"

namespace tiedown {

void RegisterAudioComponents(ComponentRegistry& registry) {
  RegisterAudioPlatformComponents(registry);

  registry.Enum<VibrationEvent>("VibrationEvent", {{"None", 0},
                                                   {"GameOver", 10},
                                                   {"Victory", 20},
                                                   {"ButtonPress", 30},
                                                   {"ShopTick", 40},
                                                   {"ShopUnlock", 50},
                                                   {"LockConnected", 100}});
  registry.Record<VibrationUnit>("VibrationUnit")
      .Field("vibrationEvent", &VibrationUnit::vibrationEvent)
      .Field("hapticType", &VibrationUnit::hapticType)
      .Field("mileseconds", &VibrationUnit::mileseconds)
      .Field("continous", &VibrationUnit::continous)
      .Field("waitDelay", &VibrationUnit::waitDelay);
  registry.Component<VibrationManager>("VibrationManager").Field("vibrationUnits", &VibrationManager::vibrationUnits);
}

}  // namespace tiedown
