#pragma once

#include <vector>

#include "audio/AudioFile.h"
#include "audio/Sound.h"
#include "core/ISubscriber.h"
#include "core/SingletonBehaviour.h"
#include "platform/audio/AudioMixer.h"
#include "platform/assets/Template.h"

namespace tiedown {

/// Music and sound effects. The music playlist starts on creation and runs in list order for
/// as long as the manager exists; effects play by `Sound` through each entry's own source or,
/// for `oneSourcePerShot` entries, a pooled one-shot source returned after the clip's length.
/// Nothing plays until one frame after creation. The stored sound and music switches set the
/// mixer on the first frame; afterwards the toggle messages and `Pause`/`Unpause` do.
class AudioManager final : public SingletonBehaviour<AudioManager>, public ISubscriber {
 public:
  /// Exposes "volumeMusic" and "volumeSound", in decibels.
  Ref<AudioMixer> mixer;
  /// Output of the music source.
  Ref<AudioMixerGroup> mixerGroupMusic;
  /// Output of every pooled one-shot, and of an own source whose entry names no group.
  Ref<AudioMixerGroup> mixerGroupSound;
  /// An object carrying one audio source, spawned through the pool for every one-shot play.
  TemplateRef audioOneShotTemplate;
  /// The playlist.
  std::vector<AudioClipRef> musicClips;
  float musicVolume = 1;
  /// Made on creation when the playlist is not empty (run-time state).
  Ref<AudioSource> musicSource;
  std::vector<AudioFile> audioFiles;
  /// True from one frame after creation; until then nothing plays (run-time state).
  bool notFirstFrame = false;

  /// Plays `clip` for `file`: on a pooled source at `pitch` (0 meaning the entry's pitch),
  /// or on the entry's own source, which keeps the entry's pitch whatever `pitch` says.
  void Play(AudioFile& file, const AudioClipRef& clip, float pitch);
  /// The entry's clip (a random alternative when it has any) through `Play`. `None` and
  /// sounds without an entry do nothing.
  void Play(Sound sound, float pitch);
  /// Plays `count` random alternatives of the entry, `delay` scaled seconds apart; with
  /// `nonRepeating` each alternative at most once. Logs an error for an entry without
  /// alternatives ("The sound doesn't have multiple clips") and, after scheduling one play per
  /// alternative, when they run out ("Not enought clips."). A sound without an entry does
  /// nothing.
  void PlayMultiple(Sound sound, int count, float delay, bool nonRepeating);
  /// Stop, pause or resume the entry's own source; nothing for an entry without one.
  void Stop(Sound sound);
  void Pause(Sound sound);
  void UnPause(Sound sound);

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestruction() override;
  void Reaction(Message message, const MessageParameters& parameters) override;

 private:
  /// The first entry for `sound`, in array order, or null.
  AudioFile* GetAudioFile(Sound sound);
  void StartMusic();
  /// Arms the switch to the next playlist clip when the current one ends.
  void MusicClipSwitch();
  /// The switch itself: the clip after the current one (the first after the last), then re-arms.
  void PlayNextMusicClip();
  void SetVolume(const char* parameter, bool on);
  AudioSource& MakeOwnSource(const AudioFile& file);
};

}  // namespace tiedown
