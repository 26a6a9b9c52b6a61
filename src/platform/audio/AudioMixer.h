#pragma once

#include <optional>
#include <string>

#include "platform/audio/AudioMixerGroup.h"
#include "platform/scene/Component.h"

namespace tiedown {

/// The mixer: sits on the object of the top group, and exposes the volumes of the groups
/// below it (its own object included) by their `exposedParameter` names.
class AudioMixer : public Component {
 public:
  /// Sets the exposed volume, in decibels, and applies it at once. Returns false, changing
  /// nothing, when no group exposes `name`.
  bool SetParameter(const std::string& name, float decibels);
  /// The exposed volume in decibels, or nothing when no group exposes `name`.
  std::optional<float> GetParameter(const std::string& name) const;
  /// The first group below the mixer (depth first) that exposes `name`.
  Ref<AudioMixerGroup> FindExposed(const std::string& name) const;
};

}  // namespace tiedown
