#include "platform/audio/AudioMixerGroup.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Scene.h"

namespace tiedown {

float AudioMixerGroup::DbToGain(float decibels) {
  if (decibels <= -80.0f) return 0.0f;
  return std::pow(10.0f, decibels / 20.0f);
}

Ref<AudioMixerGroup> AudioMixerGroup::Parent() const {
  for (Transform* t = GetTransform().Parent(); t; t = t->Parent())
    if (auto group = t->GetSceneObject().GetComponent<AudioMixerGroup>()) return group;
  return {};
}

float AudioMixerGroup::Gain() const {
  float gain = DbToGain(volume);
  for (auto parent = Parent(); parent; parent = parent->Parent()) gain *= DbToGain(parent->volume);
  return gain;
}

bool AudioMixerGroup::RoutesThrough(const AudioMixerGroup& group) const {
  if (&group == this) return true;
  for (auto parent = Parent(); parent; parent = parent->Parent())
    if (parent.TryGet() == &group) return true;
  return false;
}

void AudioMixerGroup::SetVolume(float decibels) {
  volume = decibels;
  // Volume changes are rare (switches, pause), so a walk over the scene beats keeping a
  // registry of sources per group in step with every source's lifetime.
  for (const auto& source : GetScene().FindComponents<AudioSource>(SubtreeSearch::IncludeInactive))
    if (source->outputGroup && source->outputGroup->RoutesThrough(*this)) source->RefreshGain();
}

}  // namespace tiedown
