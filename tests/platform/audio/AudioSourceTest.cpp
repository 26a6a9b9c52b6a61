/*
 * Checks that the settings and calls of an audio source reach the device, by reading what a
 * recording device noted. A small world holds a mixer, a tree of groups and a short clip, and the
 * tests add sources to it. A source plays through a voice on the device, whose gain is the
 * source's volume multiplied by the gain of its group and of each group above it. Most tests run a
 * frame or start the world before they play, while one plays earlier on purpose.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "TestWorld.h"

namespace tiedown {
namespace {

using State = AudioRecordingDevice::State;

// Master (with the mixer) -> Music, Sound -> Sound/Ui; the music and sound volumes exposed.
struct MixerWorld {
  // The members below are initialised in this order and build on one another: Group() uses `w`,
  // and `ui` needs the object of `sound`, so moving one up would use something not yet built.
  test::TestWorld w;
  AudioRecordingDevice& device = w.services().audio.recordingDevice;
  SceneObject& root = w.scene().CreateObject("Mixer");
  AudioMixer& mixer = root.AddComponent<AudioMixer>();
  AudioMixerGroup& master = root.AddComponent<AudioMixerGroup>();
  AudioMixerGroup& music = Group("Music", root, "volumeMusic");
  AudioMixerGroup& sound = Group("Sound", root, "volumeSound");
  AudioMixerGroup& ui = Group("Ui", sound.GetSceneObject(), "");
  // 800 zero samples at 8000 Hz: a tenth of a second of silence, enough since only the device's
  // records are read.
  AudioClipRef clip = AudioClip::FromSamples("beep", 8000, 1, std::vector<std::int16_t>(800));

  // The group hierarchy is the object hierarchy: a group's parent is set by placing its object
  // under the parent's transform.
  AudioMixerGroup& Group(const char* name, SceneObject& parent, const char* exposed) {
    auto& g = w.scene().CreateObject(name, &parent.GetTransform()).AddComponent<AudioMixerGroup>();
    g.exposedParameter = exposed;
    return g;
  }
  // A null `group` leaves the source without an output group, so no group volume applies to it.
  AudioSource& Source(AudioMixerGroup* group, float volume = 1) {
    auto& s = w.Add<AudioSource>("Source");
    s.clip = clip;
    s.volume = volume;
    if (group) s.outputGroup = RefTo(*group);
    return s;
  }
  const AudioRecordingDevice::Voice& VoiceOf(const AudioSource& s) {
    const auto* v = device.Find(s.Voice());
    EXPECT_NE(v, nullptr);
    // Returned when the voice is missing, so the caller can go on reading after the failure is
    // recorded. It is static because the function returns a reference.
    static const AudioRecordingDevice::Voice none;
    return v ? *v : none;
  }
};

TEST(AudioSource, DeviceGainIsVolumeTimesTheGroupChain) {
  struct Case {
    const char* what;
    float masterDb, soundDb, uiDb, volume;
    bool routed;
    float gain;
  };
  // A group's decibels become a factor of 10^(dB/20): -6.0206 gives 0.5, and two such groups in
  // the chain give 0.5 * 0.5 = 0.25. At -80 and below the factor is exactly 0, and the source's
  // volume is first limited to 0 to 1.
  const Case cases[] = {
      {"0 dB everywhere passes the volume", 0, 0, 0, 0.5f, true, 0.5f},
      {"-6.02 dB halves", 0, -6.0206f, 0, 1, true, 0.5f},
      {"parent and child groups multiply", -6.0206f, 0, -6.0206f, 1, true, 0.25f},
      {"-80 dB above the group silences it", 0, -80, 0, 1, true, 0},
      {"below -80 dB is silence too", -120, 0, 0, 1, true, 0},
      {"volume above 1 is clamped", 0, 0, 0, 3, true, 1},
      {"negative volume is clamped", 0, 0, 0, -1, true, 0},
      {"no group: the volume alone", -80, -80, -80, 0.7f, false, 0.7f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for each case, so the device's list of plays holds just the one made here.
    MixerWorld m;
    m.master.volume = c.masterDb;
    m.sound.volume = c.soundDb;
    m.ui.volume = c.uiDb;
    auto& s = m.Source(c.routed ? &m.ui : nullptr, c.volume);
    m.w.Frame();
    s.Play();
    ASSERT_EQ(m.device.Plays().size(), 1u);
    EXPECT_NEAR(m.device.Plays()[0].gain, c.gain, 1e-4);
    EXPECT_FLOAT_EQ(m.device.Plays()[0].gain, s.OutputGain());
  }
}

TEST(AudioSource, ExposedVolumesReachPlayingSourcesAtOnce) {
  MixerWorld m;
  auto& musicSource = m.Source(&m.music, 0.8f);
  auto& uiSource = m.Source(&m.ui, 0.5f);
  m.w.Frame();
  musicSource.Play();
  uiSource.Play();

  // Muting "volumeSound" reaches the child group Ui, not the music; no frame needs to pass.
  EXPECT_TRUE(m.mixer.SetParameter("volumeSound", -80));
  EXPECT_FLOAT_EQ(m.VoiceOf(uiSource).gain, 0);
  EXPECT_FLOAT_EQ(m.VoiceOf(musicSource).gain, 0.8f);
  // Gives back the decibels that were set, not the gain computed from them.
  EXPECT_EQ(m.mixer.GetParameter("volumeSound"), -80);

  EXPECT_TRUE(m.mixer.SetParameter("volumeSound", 0));
  EXPECT_FLOAT_EQ(m.VoiceOf(uiSource).gain, 0.5f);

  // An unknown name changes nothing.
  EXPECT_FALSE(m.mixer.SetParameter("volumeVoice", -80));
  EXPECT_FALSE(m.mixer.GetParameter("volumeVoice"));
  EXPECT_FLOAT_EQ(m.VoiceOf(musicSource).gain, 0.8f);

  // Setters on a playing source are heard at once too.
  musicSource.SetVolume(0.25f);
  musicSource.SetPitch(1.5f);
  musicSource.SetLoop(true);
  EXPECT_FLOAT_EQ(m.VoiceOf(musicSource).gain, 0.25f);
  EXPECT_FLOAT_EQ(m.VoiceOf(musicSource).pitch, 1.5f);
  EXPECT_TRUE(m.VoiceOf(musicSource).looping);
}

TEST(AudioSource, PlayPauseResumeAndStopDriveTheVoice) {
  MixerWorld m;
  auto& s = m.Source(&m.sound);
  s.pitch = -2;
  m.w.Frame();
  s.UnPause();  // before any play: no voice, nothing to resume
  EXPECT_EQ(s.Voice(), 0u);

  s.Play();
  ASSERT_EQ(m.device.Plays().size(), 1u);
  EXPECT_EQ(m.device.Plays()[0].clip, "beep");
  EXPECT_FLOAT_EQ(m.device.Plays()[0].pitch, 0) << "negative pitch is sent as 0";
  s.Pause();
  EXPECT_EQ(m.VoiceOf(s).state, State::Paused);
  s.UnPause();
  EXPECT_EQ(m.VoiceOf(s).state, State::Playing);
  s.Stop();
  EXPECT_EQ(m.VoiceOf(s).state, State::Stopped);
  // Pausing a stopped voice must not mark it as paused, or the UnPause after it would start the
  // sound again.
  s.Pause();
  s.UnPause();
  EXPECT_EQ(m.VoiceOf(s).state, State::Stopped) << "a stopped voice is not resumed";

  // Playing again reuses the voice.
  const AudioVoiceId voice = s.Voice();
  s.Play();
  EXPECT_EQ(s.Voice(), voice);
  EXPECT_EQ(m.device.VoiceCount(), 1u);

  // No clip: nothing plays.
  s.SetClip(nullptr);
  s.Play();
  // Still the two plays from before the clip was removed.
  EXPECT_EQ(m.device.Plays().size(), 2u);
}

TEST(AudioSource, DisablingOrLeavingTheActiveHierarchyStopsAndDestructionFreesTheVoice) {
  MixerWorld m;
  auto& holder = m.w.scene().CreateObject("Holder");
  // Built by hand because the fixture's Source() cannot place one source's object below another's.
  auto& s = holder.AddComponent<AudioSource>();
  s.clip = m.clip;
  auto& child = m.w.scene().CreateObject("Child", &holder.GetTransform()).AddComponent<AudioSource>();
  child.clip = m.clip;
  m.w.Frame();
  s.Play();
  child.Play();

  holder.SetActive(false);
  EXPECT_EQ(m.VoiceOf(s).state, State::Stopped);
  EXPECT_EQ(m.VoiceOf(child).state, State::Stopped) << "a child object leaves the hierarchy too";

  s.Play();
  // The two are the first plays of the holder and the child; the refused one never reached the
  // device.
  EXPECT_EQ(m.device.Plays().size(), 2u) << "an inactive source does not play";
  EXPECT_TRUE(m.w.log().Contains(LogLevel::Warning, "AudioSource on 'Holder' not played: it is disabled or its object is inactive"));

  holder.SetActive(true);
  s.Play();
  EXPECT_EQ(m.VoiceOf(s).state, State::Playing);
  s.SetEnabled(false);
  EXPECT_EQ(m.VoiceOf(s).state, State::Stopped) << "disabling the source stops it too";
  s.Play();
  EXPECT_EQ(m.VoiceOf(s).state, State::Stopped);
  s.SetEnabled(true);
  s.Play();
  m.w.scene().Destroy(holder);
  // The frame lets the destruction take effect. The child is destroyed along with its parent, so
  // its voice has to be gone as well for the count to be 0.
  m.w.Frame();
  EXPECT_EQ(m.device.VoiceCount(), 0u);
}

TEST(AudioSource, PlayOnCreatePlaysOnceWhenCreated) {
  MixerWorld m;
  auto& s = m.Source(&m.sound);
  s.playOnCreate = true;
  // A source that its owner already played before the creation step is not restarted by it.
  auto& early = m.Source(&m.sound);
  early.playOnCreate = true;
  early.Play();
  ASSERT_EQ(m.device.Plays().size(), 1u);

  m.w.Start();
  // One play by `early` itself and one by the creation step of `s`. Had creation restarted
  // `early`, there would be three.
  ASSERT_EQ(m.device.Plays().size(), 2u);
  EXPECT_EQ(m.device.Plays()[1].voice, s.Voice());
}

}  // namespace
}  // namespace tiedown
