/*
 * Stands in for an audio output by keeping each voice's settings and state in memory and logging
 * every Play call. Voices are found by id in `voices_`, while `plays_` is a separate history that
 * DestroyVoice leaves alone. Calls with an unknown id do nothing.
 */
#include "platform/audio/AudioRecordingDevice.h"

namespace tiedown {

AudioVoiceId AudioRecordingDevice::CreateVoice() {
  const AudioVoiceId id = next_++;
  voices_.emplace(id, Voice{});
  return id;
}

void AudioRecordingDevice::DestroyVoice(AudioVoiceId voice) { voices_.erase(voice); }

AudioRecordingDevice::Voice* AudioRecordingDevice::Live(AudioVoiceId voice) {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

const AudioRecordingDevice::Voice* AudioRecordingDevice::Find(AudioVoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

// A new clip also stops the voice, so Play must follow before it counts as playing again.
void AudioRecordingDevice::SetClip(AudioVoiceId voice, const AudioClipRef& clip) {
  if (Voice* v = Live(voice)) {
    v->state = State::Stopped;
    v->clip = clip;
  }
}

void AudioRecordingDevice::SetGain(AudioVoiceId voice, float gain) {
  if (Voice* v = Live(voice)) v->gain = gain;
}

void AudioRecordingDevice::SetPitch(AudioVoiceId voice, float pitch) {
  if (Voice* v = Live(voice)) v->pitch = pitch;
}

void AudioRecordingDevice::SetLooping(AudioVoiceId voice, bool looping) {
  if (Voice* v = Live(voice)) v->looping = looping;
}

void AudioRecordingDevice::Play(AudioVoiceId voice) {
  Voice* v = Live(voice);
  if (!v) return;
  v->state = State::Playing;
  // The entry copies the settings as they are now: a SetGain after Play changes the voice but not
  // this record. A voice without a clip is logged with an empty name.
  plays_.push_back({voice, v->clip ? v->clip->Name() : std::string(), v->gain, v->pitch, v->looping});
}

void AudioRecordingDevice::Stop(AudioVoiceId voice) {
  if (Voice* v = Live(voice)) v->state = State::Stopped;
}

void AudioRecordingDevice::Pause(AudioVoiceId voice) {
  if (Voice* v = Live(voice); v && v->state == State::Playing) v->state = State::Paused;
}

// Only a paused voice resumes, so Resume after Stop has no effect. Unlike Play, it adds no entry
// to `plays_`.
void AudioRecordingDevice::Resume(AudioVoiceId voice) {
  if (Voice* v = Live(voice); v && v->state == State::Paused) v->state = State::Playing;
}

std::vector<std::string> AudioRecordingDevice::PlayedClips() const {
  std::vector<std::string> out;
  out.reserve(plays_.size());
  for (const auto& p : plays_) out.push_back(p.clip);
  return out;
}

}  // namespace tiedown
