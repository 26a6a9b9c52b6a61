#pragma once

#include <string>
#include <vector>

#include "TempDir.h"
#include "TestWorld.h"
#include "audio/AudioComponents.h"
#include "audio/AudioManager.h"
#include "data/DataManager.h"
#include "motion/PoolManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Template.h"
#include "platform/audio/WavFile.h"

namespace tiedown::test {

/// A running game with the store, the pool, a mixer (Master > Music, Sound; "volumeMusic" and
/// "volumeSound" exposed) and an audio manager wired to them, on the recording device.
/// Configure `audio` before the first frame, as a scene file would.
struct AudioWorld {
  TempDir dir;
  ComponentRegistry registry;
  AssetDatabase assets{dir.Path(), registry};
  TestWorld w;
  AudioRecordingDevice& device = w.services().audio.recordingDevice;
  AudioMixer* mixer = nullptr;
  AudioMixerGroup* music = nullptr;
  AudioMixerGroup* sound = nullptr;
  AudioManager* audio = nullptr;

  AudioWorld() {
    RegisterAudioComponents(registry);
    RegisterAudioClipLoader(assets);
    w.scene().SetRegistry(&registry);
    w.WithCoreManagers();
    w.Add<DataManager>("DataManager");
    w.Add<PoolManager>("PoolManager");
    SceneObject& root = w.scene().CreateObject("Mixer");
    mixer = &root.AddComponent<AudioMixer>();
    root.AddComponent<AudioMixerGroup>();
    music = &Group("Music", "volumeMusic");
    sound = &Group("Sound", "volumeSound");
    audio = &w.Add<AudioManager>("AudioManager");
    audio->mixer = RefTo(*mixer);
    audio->mixerGroupMusic = RefTo(*music);
    audio->mixerGroupSound = RefTo(*sound);
    auto shot = Template::FromJson(
        Json::parse(R"({"objects": [{"name": "OneShot", "components": [{"type": "AudioSource"}]}]})"),
        "templates/one_shot.json", assets);
    audio->audioOneShotTemplate = shot.Value();
  }

  /// A silent clip of exactly `seconds` (100 samples a second).
  static AudioClipRef Clip(const std::string& name, float seconds = 0.3f) {
    return AudioClip::FromSamples(name, 100, 1, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 100 + 0.5f)));
  }

  /// Switches as a returning player left them (the store is already seeded).
  void StoredSwitches(int musicState, int soundState) {
    auto& store = w.services().memoryStore;
    store.SetInt("FirstLaunch", 1);
    store.SetInt("MusicState", musicState);
    store.SetInt("SoundState", soundState);
  }

  /// Appends an entry; the reference is valid until the next one is appended.
  AudioFile& Entry(Sound s, std::vector<AudioClipRef> clips, bool oneShot) {
    AudioFile file;
    file.sound = s;
    if (clips.size() == 1) file.audioClip = clips[0];
    else file.audioClips = std::move(clips);
    file.oneSourcePerShot = oneShot;
    audio->audioFiles.push_back(file);
    return audio->audioFiles.back();
  }

 private:
  AudioMixerGroup& Group(const char* name, const char* exposed) {
    auto& g = w.scene().CreateObject(name, &mixer->GetTransform()).AddComponent<AudioMixerGroup>();
    g.exposedParameter = exposed;
    return g;
  }
};

}  // namespace tiedown::test
