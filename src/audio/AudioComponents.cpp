/*
 * Makes the audio and vibration managers loadable from scene data, and rejects an audio manager
 * whose references would fail later, during play. The registration function ties each text key to
 * a member and attaches the check to the audio manager. The check goes from the mixer through the
 * playlist and the entries to the one-shot template, and stops at the first failure. What it
 * demands depends on the configuration: a group or template is required only when something
 * present would use it.
 */
#include "audio/AudioComponents.h"

#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "core/LoadChecks.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/audio/AudioPlatformComponents.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/SceneObject.h"

namespace tiedown {
namespace {

constexpr std::string_view kClip = "a clip (an audio file path)";

// Something to play: the clip, or alternatives without a gap.
bool CheckEntryClips(const AudioFile& file, LoadContext& context) {
  // Alternatives take precedence, as they do in AudioManager::Play, so a missing single clip is
  // accepted once the list has entries.
  if (file.audioClips.empty()) return RequireGiven(static_cast<bool>(file.audioClip), "audioClip", kClip, context);
  return RequireEntries(file.audioClips, "audioClips", kClip, context);
}

// Everything the manager plays through: the mixer it sets on the first frame and on every
// switch, the groups its sources feed (without one a source would ignore the sound and
// music switches), the playlist's and the entries' clips, and the template a one-shot entry
// spawns, which must carry the source the shot plays on.
void CheckAudioManager(const AudioManager& manager, LoadContext& context) {
  if (!RequireGiven(static_cast<bool>(manager.mixer), "mixer", kReference, context)) return;
  // An empty playlist makes StartMusic return before it creates a source, so the music group may
  // then be left out.
  if (!manager.musicClips.empty() &&
      !RequireGiven(static_cast<bool>(manager.mixerGroupMusic), "mixerGroupMusic", kReference, context))
    return;
  if (!RequireEntries(manager.musicClips, "musicClips", kClip, context)) return;
  bool anyShot = false;
  bool anyOnSoundGroup = false;
  for (std::size_t i = 0; i < manager.audioFiles.size(); ++i) {
    const AudioFile& file = manager.audioFiles[i];
    // The scopes nest and end with each pass, so a failure in the third entry is reported under
    // audioFiles, index 2, and the later checks on the manager's own fields are not.
    LoadContext::Scope list(context, "audioFiles");
    LoadContext::Scope entry(context, i);
    if (!CheckEntryClips(file, context)) return;
    anyShot = anyShot || file.oneSourcePerShot;
    // A one-shot plays on the sound group even if its entry names another group. An entry with its
    // own source needs the sound group only when it names none.
    anyOnSoundGroup = anyOnSoundGroup || file.oneSourcePerShot || !file.audioMixerGroup;
  }
  if (anyOnSoundGroup && !RequireGiven(static_cast<bool>(manager.mixerGroupSound), "mixerGroupSound", kReference, context))
    return;
  if (!anyShot) return;
  const TemplateRef& shot = manager.audioOneShotTemplate;
  if (!RequireGiven(static_cast<bool>(shot), "audioOneShotTemplate", "a template path (an entry has oneSourcePerShot)", context))
    return;
  // Only the root counts, because Play takes the source from the spawned object itself and
  // dereferences it at once; a source on a child would not be found.
  if (!CopyHolds(*shot, [](const SceneObject& root) { return static_cast<bool>(root.GetComponent<AudioSource>()); })) {
    LoadContext::Scope scope(context, "audioOneShotTemplate");
    context.Fail("expected a template whose root object has an AudioSource, got " + shot->DisplayName());
  }
}

}  // namespace

void RegisterAudioComponents(ComponentRegistry& registry) {
  RegisterAudioPlatformComponents(registry);

  registry.Enum<Sound>("Sound");
  // The entry's source member is left out because the manager fills it when it is created. The
  // strings are the keys used in the data, so renaming one also means changing the files that use
  // it.
  registry.Record<AudioFile>("AudioFile")
      .Field("sound", &AudioFile::sound)
      .Field("description", &AudioFile::description)
      .Field("audioClip", &AudioFile::audioClip)
      .Field("audioClips", &AudioFile::audioClips)
      .Field("audioMixerGroup", &AudioFile::audioMixerGroup)
      .Field("volume", &AudioFile::volume)
      .Field("pitch", &AudioFile::pitch)
      .Field("isLooping", &AudioFile::isLooping)
      .Field("playOnCreate", &AudioFile::playOnCreate)
      .Field("oneSourcePerShot", &AudioFile::oneSourcePerShot);
  // The check covers references between fields, which no single field can judge alone.
  registry.Component<AudioManager>("AudioManager")
      .Field("mixer", &AudioManager::mixer)
      .Field("mixerGroupMusic", &AudioManager::mixerGroupMusic)
      .Field("mixerGroupSound", &AudioManager::mixerGroupSound)
      .Field("audioOneShotTemplate", &AudioManager::audioOneShotTemplate)
      .Field("musicClips", &AudioManager::musicClips)
      .Field("musicVolume", &AudioManager::musicVolume)
      .Field("audioFiles", &AudioManager::audioFiles)
      .Check(CheckAudioManager);

  registry.Enum<VibrationEvent>("VibrationEvent");
  registry.Record<VibrationUnit>("VibrationUnit")
      .Field("vibrationEvent", &VibrationUnit::vibrationEvent)
      .Field("hapticType", &VibrationUnit::hapticType)
      .Field("mileseconds", &VibrationUnit::mileseconds)
      .Field("continous", &VibrationUnit::continous)
      .Field("waitDelay", &VibrationUnit::waitDelay);
  registry.Component<VibrationManager>("VibrationManager").Field("vibrationUnits", &VibrationManager::vibrationUnits);
}

}  // namespace tiedown
