/*
 * Reads and writes mixer group volumes by exposed parameter name, searching the mixer's child
 * groups afresh on each call.
 */
#include "platform/AudioMixer.h"

#include "platform/GameObject.h"

namespace tiedown {

Ref<AudioMixerGroup> AudioMixer::FindExposed(const std::string& name) const {
  // Without this, an empty name would match the first group whose own parameter name is empty.
  if (name.empty()) return {};
  for (const auto& group : GetGameObject().GetComponentsInChildren<AudioMixerGroup>(true))
    if (group->exposedParameter == name) return group;
  return {};
}

bool AudioMixer::SetFloat(const std::string& name, float decibels) {
  auto group = FindExposed(name);
  if (!group) return false;
  group->SetVolume(decibels);
  return true;
}

std::optional<float> AudioMixer::GetFloat(const std::string& name) const {
  if (auto group = FindExposed(name)) return group->volume;
  return std::nullopt;
}

}  // namespace tiedown
