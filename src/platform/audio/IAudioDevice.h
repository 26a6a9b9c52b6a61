#pragma once

#include <cstdint>

#include "platform/audio/AudioClip.h"

namespace tiedown {

/// A device voice; 0 names none.
using AudioVoiceId = std::uint32_t;

/// The sound output. A voice plays one clip at a final gain and pitch; groups and volumes are
/// worked out before the device is told, so every backend receives the same numbers.
///
/// Contract: calls naming voice 0 or a destroyed voice are ignored. A clip passed to `SetClip`
/// is uploaded on first sight and kept alive by the device until the device goes.
class IAudioDevice {
 public:
  virtual ~IAudioDevice() = default;

  /// A new stopped voice with no clip, gain 1, pitch 1, not looping; 0 when the device has
  /// no voice left.
  virtual AudioVoiceId CreateVoice() = 0;
  virtual void DestroyVoice(AudioVoiceId voice) = 0;

  /// Stops the voice and puts the clip on it (null takes the clip off).
  virtual void SetClip(AudioVoiceId voice, const AudioClipRef& clip) = 0;
  /// Linear gain, 0 to 1.
  virtual void SetGain(AudioVoiceId voice, float gain) = 0;
  /// Playback rate factor, 0 or more.
  virtual void SetPitch(AudioVoiceId voice, float pitch) = 0;
  virtual void SetLooping(AudioVoiceId voice, bool looping) = 0;

  /// Plays the clip from its start, also when it was playing or paused.
  virtual void Play(AudioVoiceId voice) = 0;
  virtual void Stop(AudioVoiceId voice) = 0;
  /// Holds a playing voice where it is; ignored otherwise.
  virtual void Pause(AudioVoiceId voice) = 0;
  /// Continues a paused voice; ignored otherwise.
  virtual void Resume(AudioVoiceId voice) = 0;
};

}  // namespace tiedown
