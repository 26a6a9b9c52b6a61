/*
 * Registers the audio components and their fields under string names, the form in which the loader
 * and messages refer to them.
 */
#include "platform/AudioPlatformComponents.h"

#include "platform/AudioMixer.h"
#include "platform/AudioMixerGroup.h"
#include "platform/AudioSource.h"
#include "platform/ComponentRegistry.h"

namespace tiedown {

void RegisterAudioPlatformComponents(ComponentRegistry& registry) {
  // No fields of its own: the adjustable values live on the groups.
  registry.Component<AudioMixer>("AudioMixer");
  // The string is independent of the member, so renaming the C++ field leaves the registered name
  // unchanged.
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
