/*
 * Ties the audio components to the type and field names that scene and template files use, so
 * renaming a string here breaks files that still use the old one.
 */
#include "platform/audio/AudioPlatformComponents.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioSource.h"
#include "platform/assets/ComponentRegistry.h"

namespace tiedown {

void RegisterAudioPlatformComponents(ComponentRegistry& registry) {
  // No fields are listed because the mixer holds no data of its own; it works through the groups
  // below it.
  registry.Component<AudioMixer>("AudioMixer");
  registry.Component<AudioMixerGroup>("AudioMixerGroup")
      .Field("volume", &AudioMixerGroup::volume)
      .Field("exposedParameter", &AudioMixerGroup::exposedParameter);
  registry.Component<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("outputGroup", &AudioSource::outputGroup)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("playOnCreate", &AudioSource::playOnCreate);
}

}  // namespace tiedown
