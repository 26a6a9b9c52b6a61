/*
 * Drives one device voice from the component's fields. Play obtains a voice on first need and
 * sends it every setting; the setters store a value and forward it only once a voice exists, so
 * earlier changes wait for the next Play. Disabling stops the voice but keeps it, and destruction
 * gives it back.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/audio/AudioServices.h"
#include "platform/scene/Scene.h"

namespace tiedown {

AudioSource::~AudioSource() { ReleaseVoice(); }

// A failed creation leaves `voice_` at 0, so the next Play tries again.
bool AudioSource::EnsureVoice() {
  if (voice_ != 0) return true;
  // The voice stays on the device it was made on, even if the scene's device is swapped later.
  device_ = GetScene().GetServices().Require<AudioServices>().device;
  if (device_) voice_ = device_->CreateVoice();
  return voice_ != 0;
}

// Runs from both HandleDestroy and the destructor; zeroing `voice_` makes the second call do
// nothing.
void AudioSource::ReleaseVoice() {
  if (voice_ != 0) device_->DestroyVoice(voice_);
  voice_ = 0;
}

void AudioSource::Play() {
  if (!clip) return;
  if (!IsActiveAndEnabled()) {
    GetScene().GetLog().Warning("AudioSource on '" + GetSceneObject().Name() +
                                "' not played: it is disabled or its object is inactive");
    return;
  }
  // Set before a voice is obtained, so a play that gets none still keeps HandleCreate from
  // playing; the early returns above leave it unset.
  played_ = true;
  if (!EnsureVoice()) return;
  device_->SetClip(voice_, clip);
  device_->SetGain(voice_, OutputGain());
  device_->SetPitch(voice_, std::max(pitch, 0.0f));
  device_->SetLooping(voice_, loop);
  device_->Play(voice_);
}

void AudioSource::Stop() {
  if (voice_ != 0) device_->Stop(voice_);
}

void AudioSource::Pause() {
  if (voice_ != 0) device_->Pause(voice_);
}

void AudioSource::UnPause() {
  if (voice_ != 0) device_->Resume(voice_);
}

void AudioSource::SetClip(AudioClipRef newClip) {
  clip = std::move(newClip);
  if (voice_ != 0) device_->SetClip(voice_, clip);
}

void AudioSource::SetOutput(Ref<AudioMixerGroup> group) {
  outputGroup = std::move(group);
  RefreshGain();
}

void AudioSource::SetVolume(float newVolume) {
  volume = newVolume;
  RefreshGain();
}

void AudioSource::SetPitch(float newPitch) {
  pitch = newPitch;
  if (voice_ != 0) device_->SetPitch(voice_, std::max(pitch, 0.0f));
}

void AudioSource::SetLoop(bool newLoop) {
  loop = newLoop;
  if (voice_ != 0) device_->SetLooping(voice_, loop);
}

// A volume of 1.5 clamps to 1, and a group gain of 0.5 then gives 0.5.
float AudioSource::OutputGain() const {
  const float own = std::clamp(volume, 0.0f, 1.0f);
  return outputGroup ? own * outputGroup->Gain() : own;
}

void AudioSource::RefreshGain() {
  if (voice_ != 0) device_->SetGain(voice_, OutputGain());
}

void AudioSource::HandleCreate() {
  if (playOnCreate && !played_) Play();
}

void AudioSource::HandleDisable() { Stop(); }

void AudioSource::HandleDestroy() { ReleaseVoice(); }

}  // namespace tiedown
