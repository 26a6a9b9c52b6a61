#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/IAudioDevice.h"

namespace tiedown {

/// The device of tests and headless runs: keeps the state of every voice and a log of every
/// play, exactly as a real device would be told. Plays nothing and never runs out of voices;
/// a voice stays playing until it is stopped (the recording keeps no clock).
class AudioRecordingDevice final : public IAudioDevice {
 public:
  enum class State { Stopped, Playing, Paused };

  struct Voice {
    AudioClipRef clip;
    float gain = 1;
    float pitch = 1;
    bool looping = false;
    State state = State::Stopped;
  };

  /// One `Play` call as the device saw it.
  struct PlayRecord {
    AudioVoiceId voice;
    std::string clip;
    float gain;
    float pitch;
    bool looping;
  };

  AudioVoiceId CreateVoice() override;
  void DestroyVoice(AudioVoiceId voice) override;
  void SetClip(AudioVoiceId voice, const AudioClipRef& clip) override;
  void SetGain(AudioVoiceId voice, float gain) override;
  void SetPitch(AudioVoiceId voice, float pitch) override;
  void SetLooping(AudioVoiceId voice, bool looping) override;
  void Play(AudioVoiceId voice) override;
  void Stop(AudioVoiceId voice) override;
  void Pause(AudioVoiceId voice) override;
  void Resume(AudioVoiceId voice) override;

  /// The live voice, or null for 0 and destroyed voices.
  const Voice* Find(AudioVoiceId voice) const;
  std::size_t VoiceCount() const { return voices_.size(); }
  const std::vector<PlayRecord>& Plays() const { return plays_; }
  /// Names of the clips played, in order.
  std::vector<std::string> PlayedClips() const;
  void ClearPlays() { plays_.clear(); }

 private:
  Voice* Live(AudioVoiceId voice);

  std::unordered_map<AudioVoiceId, Voice> voices_;
  std::vector<PlayRecord> plays_;
  AudioVoiceId next_ = 1;
};

}  // namespace tiedown
