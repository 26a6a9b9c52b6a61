#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/audio/IAudioDevice.h"

// The library's handle types, so its headers stay out of every includer.
struct ALCdevice_struct;
struct ALCcontext_struct;

namespace tiedown {

class Log;

/// Real sound output through the OpenAL Soft library: one context, one library source per
/// voice, one library buffer per clip. Sources are listener-relative with distance
/// attenuation off, so a voice's gain is exactly what the device is told.
class OpenAlAudioDevice final : public IAudioDevice {
 public:
  /// Where the library sends its mix. It reads this choice once per process, when the first
  /// device opens, so `ConfigureOutput` must come before the first `Open`.
  enum class Output {
    /// The machine's sound card.
    System,
    /// Mixes and discards: a machine with no sound card.
    Null,
    /// Mixes in real time into a 16-bit stereo WAV file, finished when the device closes.
    WaveFile,
  };

  /// Points the library at an output through its environment. `wavePath` is the file for
  /// `WaveFile` (its settings file is written beside it). Returns false with `error` filled
  /// when the settings file cannot be written.
  static bool ConfigureOutput(Output output, const std::string& wavePath, std::string& error);

  /// The default device of the configured output, or null (with a warning in the log) when
  /// none can be opened.
  static std::unique_ptr<OpenAlAudioDevice> Open(Log& log);

  ~OpenAlAudioDevice() override;
  OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
  OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

  /// The library's name of the opened device.
  const std::string& DeviceName() const { return deviceName_; }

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

  /// Whether the library reports the voice as playing (a clip that has ended is not).
  bool IsPlaying(AudioVoiceId voice);

 private:
  struct Buffer {
    AudioClipRef clip;
    unsigned int name = 0;
  };

  OpenAlAudioDevice(Log& log, ALCdevice_struct* device, ALCcontext_struct* context);
  // Makes this device's context current; false when the voice is not one of ours.
  bool Select(AudioVoiceId voice);
  unsigned int BufferFor(const AudioClipRef& clip);

  Log& log_;
  ALCdevice_struct* device_;
  ALCcontext_struct* context_;
  std::string deviceName_;
  std::unordered_map<const AudioClip*, Buffer> buffers_;
  std::unordered_set<AudioVoiceId> voices_;
};

}  // namespace tiedown
