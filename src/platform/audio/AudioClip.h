#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"

namespace tiedown {

/// Decoded sound: interleaved signed 16-bit samples at one rate. Immutable once made, so one
/// clip can be shared by every source that plays it; devices upload it on first use.
class AudioClip final : public Asset {
 public:
  /// `samples` holds `channels` values per frame; a trailing partial frame is dropped.
  /// Contract: `sampleRate` > 0 and `channels` is 1 or 2.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, int sampleRate, int channels,
                                                      std::vector<std::int16_t> samples);

  /// The file it was read from ("assets/audio/victory.wav") or a made-up name; shown in logs
  /// and recordings.
  const std::string& Name() const { return name_; }
  int SampleRate() const { return sampleRate_; }
  int Channels() const { return channels_; }
  const std::vector<std::int16_t>& Samples() const { return samples_; }
  std::size_t FrameCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  /// Playing time at pitch 1, in seconds.
  float Length() const { return static_cast<float>(FrameCount()) / static_cast<float>(sampleRate_); }

 private:
  AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);

  std::string name_;
  int sampleRate_;
  int channels_;
  std::vector<std::int16_t> samples_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace tiedown
