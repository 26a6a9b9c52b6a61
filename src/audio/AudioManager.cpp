#include "audio/AudioManager.h"

#include <algorithm>
#include <numeric>

#include "core/EventManager.h"
#include "data/DataManager.h"
#include "motion/PoolManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Scene.h"

namespace tiedown {
namespace {

constexpr float kFullVolume = 0.0f;
constexpr float kSilence = -80.0f;

// A clip that the configuration should have supplied is a missing reference.
float LengthOf(const AudioClipRef& clip) {
  if (!clip) throw MissingReferenceError("AudioManager: an entry or the playlist has no clip");
  return clip->Length();
}

}  // namespace

void AudioManager::OnCreate() {
  SingletonBehaviour::OnCreate();
  SubscribeToBus(*this);
  notFirstFrame = false;
  // Every deferred action names the manager by handle: one re-hosted on the game manager can
  // outlive it, and must then end as a missing reference instead of touching freed memory.
  ExecuteInOneFrame([self = RefTo(*this)] { self->notFirstFrame = true; });
  StartMusic();
  for (AudioFile& file : audioFiles) {
    if (file.oneSourcePerShot) continue;
    AudioSource& source = MakeOwnSource(file);
    file.source = RefTo(source);
    if (file.playOnCreate) source.Play();
  }
}

AudioSource& AudioManager::MakeOwnSource(const AudioFile& file) {
  AudioSource& source = GetSceneObject().AddComponent<AudioSource>();
  source.clip = file.audioClip;
  source.outputGroup = file.audioMixerGroup ? file.audioMixerGroup : mixerGroupSound;
  source.volume = file.volume;
  source.pitch = file.pitch;
  source.loop = file.isLooping;
  source.playOnCreate = file.playOnCreate;
  return source;
}

void AudioManager::OnFirstFrame() {
  SingletonBehaviour::OnFirstFrame();
  const DataManager& data = *DataManager::Instance();
  SetVolume("volumeMusic", data.MusicState() == 1);
  SetVolume("volumeSound", data.SoundState() == 1);
}

void AudioManager::OnDestruction() {
  SingletonBehaviour::OnDestruction();
  UnsubscribeFromBus(*this);
}

void AudioManager::SetVolume(const char* parameter, bool on) { mixer->SetParameter(parameter, on ? kFullVolume : kSilence); }

void AudioManager::Reaction(Message message, const MessageParameters& parameters) {
  switch (message) {
    case Message::Pause:
      // Only the music: effects stay audible while the game is paused.
      SetVolume("volumeMusic", false);
      break;
    case Message::Unpause:
      SetVolume("volumeMusic", DataManager::Instance()->MusicState() == 1);
      break;
    // The toggles act on the message's own value; the store writes the same value itself.
    case Message::ToggleSounds:
      SetVolume("volumeSound", Get<bool>(parameters, 0));
      break;
    case Message::ToggleMusic:
      SetVolume("volumeMusic", Get<bool>(parameters, 0));
      break;
    default:
      break;
  }
}

void AudioManager::StartMusic() {
  if (musicClips.empty()) return;
  AudioSource& source = GetSceneObject().AddComponent<AudioSource>();
  source.clip = musicClips.front();
  source.outputGroup = mixerGroupMusic;
  source.volume = musicVolume;
  source.loop = false;
  source.playOnCreate = false;
  musicSource = RefTo(source);
  source.Play();
  MusicClipSwitch();
}

void AudioManager::MusicClipSwitch() {
  ExecuteWithDelay([self = RefTo(*this)] { self->PlayNextMusicClip(); }, LengthOf(musicSource->clip));
}

void AudioManager::PlayNextMusicClip() {
  if (musicClips.empty()) return;
  // The first occurrence: a list A, B, A goes A, B, A, B, ... since the second A is found at
  // position 0.
  const auto found = std::find(musicClips.begin(), musicClips.end(), musicSource->clip);
  const auto position = found == musicClips.end() ? -1 : found - musicClips.begin();
  const auto next = position + 1 < static_cast<std::ptrdiff_t>(musicClips.size()) ? position + 1 : 0;
  musicSource->SetClip(musicClips[static_cast<std::size_t>(next)]);
  musicSource->Play();
  MusicClipSwitch();
}

AudioFile* AudioManager::GetAudioFile(Sound sound) {
  for (AudioFile& file : audioFiles)
    if (file.sound == sound) return &file;
  return nullptr;
}

void AudioManager::Play(AudioFile& file, const AudioClipRef& clip, float pitch) {
  if (!notFirstFrame) return;
  if (!file.oneSourcePerShot) {
    // The own source keeps the pitch it was given on creation.
    file.source->SetClip(clip);
    file.source->Play();
    return;
  }
  Ref<SceneObject> shot = PoolManager::Instance()->Spawn(audioOneShotTemplate, LengthOf(clip));
  AudioSource& source = *shot->GetComponent<AudioSource>();
  source.SetOutput(mixerGroupSound);
  source.SetVolume(file.volume);
  source.SetPitch(pitch != 0 ? pitch : file.pitch);
  source.SetClip(clip);
  source.Play();
}

void AudioManager::Play(Sound sound, float pitch) {
  if (sound == Sound::None) return;
  AudioFile* file = GetAudioFile(sound);
  if (!file) return;
  const auto alternatives = static_cast<int>(file->audioClips.size());
  const AudioClipRef& clip =
      alternatives > 0 ? file->audioClips[static_cast<std::size_t>(GetScene().GetServices().random.Index(alternatives))]
                       : file->audioClip;
  Play(*file, clip, pitch);
}

void AudioManager::PlayMultiple(Sound sound, int count, float delay, bool nonRepeating) {
  AudioFile* file = GetAudioFile(sound);
  if (!file) return;
  if (file->audioClips.empty()) {
    GetScene().GetLog().Error("The sound doesn't have multiple clips");
    return;
  }
  std::vector<std::size_t> positions(file->audioClips.size());
  std::iota(positions.begin(), positions.end(), std::size_t{0});
  // The entry is kept by index, not address: an address into the array would not survive
  // the array growing before the play comes due.
  const auto entry = static_cast<std::size_t>(file - audioFiles.data());
  for (int i = 0; i < count; ++i) {
    if (positions.empty()) {
      GetScene().GetLog().Error("Not enought clips.");
      return;
    }
    const auto at = static_cast<std::size_t>(GetScene().GetServices().random.Index(static_cast<int>(positions.size())));
    AudioClipRef clip = file->audioClips[positions[at]];
    if (nonRepeating) positions.erase(positions.begin() + static_cast<std::ptrdiff_t>(at));
    ExecuteWithDelay(
        [self = RefTo(*this), entry, clip] {
          AudioManager& manager = *self;
          if (entry < manager.audioFiles.size()) manager.Play(manager.audioFiles[entry], clip, 0);
        },
        static_cast<float>(i) * delay);
  }
}

void AudioManager::Stop(Sound sound) {
  if (AudioFile* file = GetAudioFile(sound); file && file->source) file->source->Stop();
}

void AudioManager::Pause(Sound sound) {
  if (AudioFile* file = GetAudioFile(sound); file && file->source) file->source->Pause();
}

void AudioManager::UnPause(Sound sound) {
  if (AudioFile* file = GetAudioFile(sound); file && file->source) file->source->UnPause();
}

}  // namespace tiedown
