#pragma once

#include <string>
#include <vector>

#include "audio/Sound.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Ref.h"

namespace tiedown {

/// One effect entry of the audio manager: which clip or clips a `Sound` plays and how.
struct AudioFile {
  /// Key of the entry; the first entry with this value wins.
  Sound sound = Sound::None;
  /// A note for whoever fills the table; not read.
  std::string description;
  /// Played when `audioClips` is empty.
  AudioClipRef audioClip;
  /// Alternatives; when not empty, one is picked at random per play.
  std::vector<AudioClipRef> audioClips;
  /// Output of the entry's own source; none means the manager's `mixerGroupSound`.
  Ref<AudioMixerGroup> audioMixerGroup;
  float volume = 1;
  float pitch = 1;
  /// The entry's own source, made on the manager's creation unless `oneSourcePerShot`
  /// (run-time state, not stored in scene files).
  Ref<AudioSource> source;
  bool isLooping = false;
  /// The own source starts playing the moment it is made.
  bool playOnCreate = false;
  /// Every play takes a new pooled source instead of the own source.
  bool oneSourcePerShot = false;
};

}  // namespace tiedown
