/*
 * Builds clips from raw samples, trimming them to whole frames before the private constructor
 * stores them, so that FrameCount divides without remainder.
 */
#include "platform/audio/AudioClip.h"

#include <cassert>

namespace tiedown {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int sampleRate, int channels,
                                                        std::vector<std::int16_t> samples) {
  assert(sampleRate > 0 && "AudioClip::FromSamples: the sample rate must be positive");
  assert((channels == 1 || channels == 2) && "AudioClip::FromSamples: only mono and stereo clips are supported");
  // Seven stereo samples leave a remainder of 1 and are cut to six, which is three frames.
  // `channels` is the divisor, so it must not be zero.
  samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), sampleRate, channels, std::move(samples)));
}

}  // namespace tiedown
