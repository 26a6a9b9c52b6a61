#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace tiedown {

class AudioSource;

/// One channel of the mixer: a volume in decibels applied to every source routed to it and to
/// every group on objects below it. Groups form a tree along the object hierarchy: a group's
/// parent is the group on its nearest ancestor object.
class AudioMixerGroup : public Component {
 public:
  /// 0 dB passes sound unchanged; -80 dB and below is silence.
  float volume = 0;
  /// Name under which the mixer exposes `volume` ("volumeMusic"); empty when not exposed.
  std::string exposedParameter;

  /// Decibels to linear gain; -80 dB and below give exactly 0.
  static float DbToGain(float decibels);

  /// The group above this one, or an empty handle at the top.
  Ref<AudioMixerGroup> Parent() const;
  /// Linear gain of this group and all groups above it.
  float Gain() const;
  /// Whether sound sent to this group passes through `group` (itself included).
  bool RoutesThrough(const AudioMixerGroup& group) const;

  /// Sets `volume` and re-tells the device the gain of every source that this change reaches,
  /// so the change is heard at once.
  void SetVolume(float decibels);
};

}  // namespace tiedown
