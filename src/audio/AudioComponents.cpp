#include "audio/AudioComponents.h"

#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "platform/audio/AudioPlatformComponents.h"
#include "platform/assets/ComponentRegistry.h"

namespace tiedown {

void RegisterAudioComponents(ComponentRegistry& registry) {
  RegisterAudioPlatformComponents(registry);

  registry.Enum<Sound>("Sound");
  registry.Record<AudioFile>("AudioFile")
      .Field("sound", &AudioFile::sound)
      .Field("description", &AudioFile::description)
      .Field("audioClip", &AudioFile::audioClip)
      .Field("audioClips", &AudioFile::audioClips)
      .Field("audioMixerGroup", &AudioFile::audioMixerGroup)
      .Field("volume", &AudioFile::volume)
      .Field("pitch", &AudioFile::pitch)
      .Field("isLooping", &AudioFile::isLooping)
      .Field("playOnCreate", &AudioFile::playOnCreate)
      .Field("oneSourcePerShot", &AudioFile::oneSourcePerShot);
  registry.Component<AudioManager>("AudioManager")
      .Field("mixer", &AudioManager::mixer)
      .Field("mixerGroupMusic", &AudioManager::mixerGroupMusic)
      .Field("mixerGroupSound", &AudioManager::mixerGroupSound)
      .Field("audioOneShotTemplate", &AudioManager::audioOneShotTemplate)
      .Field("musicClips", &AudioManager::musicClips)
      .Field("musicVolume", &AudioManager::musicVolume)
      .Field("audioFiles", &AudioManager::audioFiles);

  registry.Enum<VibrationEvent>("VibrationEvent");
  registry.Record<VibrationUnit>("VibrationUnit")
      .Field("vibrationEvent", &VibrationUnit::vibrationEvent)
      .Field("hapticType", &VibrationUnit::hapticType)
      .Field("mileseconds", &VibrationUnit::mileseconds)
      .Field("continous", &VibrationUnit::continous)
      .Field("waitDelay", &VibrationUnit::waitDelay);
  registry.Component<VibrationManager>("VibrationManager").Field("vibrationUnits", &VibrationManager::vibrationUnits);
}

}  // namespace tiedown
