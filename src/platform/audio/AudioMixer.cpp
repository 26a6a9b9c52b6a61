/*
 * Finds mixer groups by exposed name, searching the mixer's subtree afresh on each call, so
 * renamed or added groups need no registration.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/scene/SceneObject.h"

namespace tiedown {

Ref<AudioMixerGroup> AudioMixer::FindExposed(const std::string& name) const {
  // Unexposed groups have an empty `exposedParameter`, so an empty name would otherwise match the
  // first of them.
  if (name.empty()) return {};
  for (const auto& group : GetSceneObject().FindAllInSubtree<AudioMixerGroup>(SubtreeSearch::IncludeInactive))
    if (group->exposedParameter == name) return group;
  return {};
}

bool AudioMixer::SetParameter(const std::string& name, float decibels) {
  auto group = FindExposed(name);
  if (!group) return false;
  group->SetVolume(decibels);
  return true;
}

std::optional<float> AudioMixer::GetParameter(const std::string& name) const {
  if (auto group = FindExposed(name)) return group->volume;
  return std::nullopt;
}

}  // namespace tiedown
