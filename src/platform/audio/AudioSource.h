#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/scene/Behaviour.h"
#include "platform/audio/IAudioDevice.h"

namespace tiedown {

/// Plays a clip from whatever object carries it, through a mixer group, on the scene's audio
/// device. What the device hears is `volume` times the group's gain, and `pitch`.
///
/// The fields are what a scene file sets and are sent to the device at every `Play`; while a
/// clip plays, change them through the setters so the device hears the change at once. The
/// device voice is made at the first `Play` and given back when the component is destroyed.
/// A source that is disabled or whose object leaves the active hierarchy stops.
class AudioSource : public Behaviour {
 public:
  AudioClipRef clip;
  /// None sends the sound straight to the output at full gain.
  Ref<AudioMixerGroup> outputGroup;
  /// 0 to 1; values outside are clamped when sent.
  float volume = 1;
  /// Playback rate; negative values are sent as 0.
  float pitch = 1;
  bool loop = false;
  /// Plays when the component is created (if nothing has played it by then).
  bool playOnCreate = false;

  ~AudioSource() override;

  /// Plays `clip` from its start. Nothing happens without a clip; a disabled source, or one on
  /// an object outside the active hierarchy, plays nothing and logs a warning.
  void Play();
  void Stop();
  /// Holds a playing clip where it is.
  void Pause();
  /// Continues a paused clip.
  void UnPause();

  void SetClip(AudioClipRef newClip);
  void SetOutput(Ref<AudioMixerGroup> group);
  void SetVolume(float newVolume);
  void SetPitch(float newPitch);
  void SetLoop(bool newLoop);

  /// The linear gain the device is told: clamped `volume` times the group chain's gain.
  float OutputGain() const;
  /// Re-sends `OutputGain()` to the device (the mixer calls this when a group changes).
  void RefreshGain();

  /// The device voice, 0 before the first play; lets tests find it in a recording.
  AudioVoiceId Voice() const { return voice_; }

 protected:
  void HandleCreate() override;
  void HandleDisable() override;
  void HandleDestroy() override;

 private:
  bool EnsureVoice();
  void ReleaseVoice();

  IAudioDevice* device_ = nullptr;
  AudioVoiceId voice_ = 0;
  bool played_ = false;
};

}  // namespace tiedown
