/*
 * Drives the AudioManager frame by frame in a small test world and checks what a recording device
 * was told to play. Tests add sound entries or music clips, run the frames that create the
 * manager, then make requests and read back clip, gain, pitch and voice state. Entries come in two
 * kinds, those with a source of their own and those that borrow pooled sources, and much of the
 * expected behaviour turns on that difference. Mixer parameters, stored switches and event
 * messages are checked through the gains and values they lead to.
 */
#include <gtest/gtest.h>

#include <set>

#include "AudioWorld.h"
#include "core/EventManager.h"

namespace tiedown {
namespace {

using test::AudioWorld;
using State = AudioRecordingDevice::State;

// Asks for a sound in the creation, first-frame and per-frame steps of the scene's first frame.
struct EarlyRequester : Behaviour {
  // The frame limit matters because HandleFrame keeps being called: without it, later frames would
  // add plays of their own.
  void Ask() {
    if (GetScene().GetTime().FrameCount() <= 1) AudioManager::Instance()->Play(Sound::ButtonPress, 0);
  }
  void HandleCreate() override { Ask(); }
  void HandleFirstFrame() override { Ask(); }
  void HandleFrame() override { Ask(); }
};

TEST(AudioManager, EffectsPlayFromOneFrameAfterCreation) {
  AudioWorld a;
  // The last argument picks the kind of entry: false gives it a source of its own, true makes it
  // use pooled ones. The returned entry is adjusted before the first frame, ahead of the manager's
  // creation.
  auto& click = a.Entry(Sound::ButtonPress, {AudioWorld::Clip("click")}, false);
  click.volume = 0.5f;
  auto& hum = a.Entry(Sound::ShopTick, {AudioWorld::Clip("hum")}, false);
  hum.playOnCreate = true;
  hum.isLooping = true;
  a.w.Add<EarlyRequester>();

  a.w.Frame();  // creation, first frame and the per-frame steps, as when the scene loads
  // An own source with play-on-create starts at creation; the requests are all dropped.
  ASSERT_EQ(a.device.Plays().size(), 1u);
  EXPECT_EQ(a.device.Plays()[0].clip, "hum");
  EXPECT_TRUE(a.device.Plays()[0].looping);

  a.audio->Play(Sound::ButtonPress, 0);
  ASSERT_EQ(a.device.Plays().size(), 2u);
  EXPECT_EQ(a.device.Plays()[1].clip, "click");
  EXPECT_FLOAT_EQ(a.device.Plays()[1].gain, 0.5f);

  // None and sounds without an entry do nothing.
  a.audio->Play(Sound::None, 0);
  a.audio->Play(Sound::Victory, 0);
  EXPECT_EQ(a.device.Plays().size(), 2u);
}

TEST(AudioManager, PitchOfPooledShotsAndOwnSources) {
  AudioWorld a;
  const std::vector<AudioClipRef> takes = {AudioWorld::Clip("t1"), AudioWorld::Clip("t2"), AudioWorld::Clip("t3")};
  auto& shot = a.Entry(Sound::Victory, takes, true);
  shot.pitch = 0.8f;
  shot.volume = 0.6f;
  shot.audioMixerGroup = RefTo(*a.music);  // ignored by pooled shots: they always go to the sound group
  auto& own = a.Entry(Sound::ButtonPress, {AudioWorld::Clip("click")}, false);
  own.pitch = 0.9f;
  own.audioMixerGroup = RefTo(*a.music);
  a.w.Frames(2);

  struct Case {
    const char* what;
    Sound sound;
    float pitchArgument;
    float heardPitch;
  };
  const Case cases[] = {
      {"pooled shot, 0 means the entry's pitch", Sound::Victory, 0, 0.8f},
      {"pooled shot at the given pitch", Sound::Victory, 1.5f, 1.5f},
      {"own source keeps its entry's pitch", Sound::ButtonPress, 1.5f, 0.9f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing first makes index 0 the play of this case.
    a.device.ClearPlays();
    a.audio->Play(c.sound, c.pitchArgument);
    ASSERT_EQ(a.device.Plays().size(), 1u);
    EXPECT_FLOAT_EQ(a.device.Plays()[0].pitch, c.heardPitch);
  }

  // Every shot is one of the three takes, on a pooled source routed to the sound group.
  a.device.ClearPlays();
  std::set<std::string> heard;
  // If the takes are equally likely, a given one is missed by 30 shots with a chance of (2/3)^30,
  // about 5 in a million, so a chance failure is very unlikely.
  for (int i = 0; i < 30; ++i) a.audio->Play(Sound::Victory, 0);
  for (const auto& p : a.device.Plays()) heard.insert(p.clip);
  EXPECT_EQ(heard, (std::set<std::string>{"t1", "t2", "t3"}));
  // Both entries name the music group, so muting just that group shows the real routing: the
  // pooled shot keeps its 0.6 and the own source falls to 0.
  a.mixer->SetParameter("volumeMusic", -80);
  a.device.ClearPlays();
  a.audio->Play(Sound::Victory, 0);
  a.audio->Play(Sound::ButtonPress, 0);
  EXPECT_FLOAT_EQ(a.device.Plays()[0].gain, 0.6f) << "the shot goes to the sound group";
  EXPECT_FLOAT_EQ(a.device.Plays()[1].gain, 0.0f) << "the own source goes to its entry's group";
}

TEST(AudioManager, PooledShotsGoBackAfterTheClipAndAreReused) {
  AudioWorld a;
  a.Entry(Sound::ShopTick, {AudioWorld::Clip("tick", 0.25f)}, true);
  a.w.Frames(2);
  a.audio->Play(Sound::ShopTick, 0);
  a.audio->Play(Sound::ShopTick, 0);
  ASSERT_EQ(a.device.Plays().size(), 2u);
  EXPECT_NE(a.device.Plays()[0].voice, a.device.Plays()[1].voice) << "overlapping shots need two sources";

  // 0.2 s have passed, still short of the clip's 0.25 s, so the sources must not be taken back
  // yet.
  a.w.Frames(2, 0.1f);
  EXPECT_EQ(a.device.Find(a.device.Plays()[0].voice)->state, State::Playing);
  a.w.Frame(0.1f);  // 0.3 s: past the clip's length, both are back in the pool and silent
  EXPECT_EQ(a.device.Find(a.device.Plays()[0].voice)->state, State::Stopped);
  EXPECT_EQ(a.device.Find(a.device.Plays()[1].voice)->state, State::Stopped);

  a.audio->Play(Sound::ShopTick, 0);
  EXPECT_EQ(a.device.Plays().back().voice, a.device.Plays()[0].voice) << "the first one back is reused";
  // Still two voices after three shots: the third did not create a source.
  EXPECT_EQ(a.device.VoiceCount(), 2u);
}

TEST(AudioManager, PlaylistRunsInListOrderFromTheFirstOccurrence) {
  const auto A = AudioWorld::Clip("A", 0.5f), B = AudioWorld::Clip("B", 0.5f), C = AudioWorld::Clip("C", 0.5f);
  struct Case {
    const char* what;
    std::vector<AudioClipRef> playlist;
    std::vector<std::string> heard;
  };
  // In A, B, A the last clip is looked up by value and found at index 0, so B follows it. Stepping
  // by position would wrap from the end to the start and give A, B, A, A, B instead.
  const Case cases[] = {
      {"wraps round", {A, B, C}, {"A", "B", "C", "A", "B"}},
      {"a repeated clip is found at its first place", {A, B, A}, {"A", "B", "A", "B", "A"}},
      {"one clip repeats", {A}, {"A", "A", "A", "A", "A"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AudioWorld a;
    a.audio->musicClips = c.playlist;
    a.audio->musicVolume = 0.7f;
    a.w.Start();
    EXPECT_EQ(a.device.PlayedClips(), std::vector<std::string>{"A"}) << "music starts on creation";
    a.w.Frames(20, 0.1f);  // 2 s: four switches
    EXPECT_EQ(a.device.PlayedClips(), c.heard);
    for (const auto& p : a.device.Plays()) {
      EXPECT_EQ(p.voice, a.audio->musicSource->Voice());
      EXPECT_FLOAT_EQ(p.gain, 0.7f);
      // Music sources do not loop, even for a list of one clip. The repeats are new plays made by
      // the manager, which is why that case counts five.
      EXPECT_FALSE(p.looping);
    }
  }
}

TEST(AudioManager, PlaylistWaitsWhileTimeStandsStill) {
  AudioWorld a;
  a.audio->musicClips = {AudioWorld::Clip("A", 0.5f), AudioWorld::Clip("B", 0.5f)};
  a.w.Frames(3, 0.1f);
  // At scale 0 the twenty frames add nothing to the playlist's clock, though they would be 2 s of
  // unscaled time, enough for several switches. The three frames after it resumes carry A to the
  // end of its 0.5 s, so B is heard once.
  a.w.time().SetTimeScale(0);
  a.w.Frames(20, 0.1f);
  EXPECT_EQ(a.device.PlayedClips(), std::vector<std::string>{"A"});
  a.w.time().SetTimeScale(1);
  a.w.Frames(3, 0.1f);
  EXPECT_EQ(a.device.PlayedClips(), (std::vector<std::string>{"A", "B"}));
}

TEST(AudioManager, NoPlaylistMeansNoMusic) {
  AudioWorld a;
  a.w.Frames(5);
  // Without clips the music source itself is not created, so code that uses it must allow for an
  // empty reference.
  EXPECT_FALSE(a.audio->musicSource);
  EXPECT_TRUE(a.device.Plays().empty());
  EXPECT_TRUE(a.w.log().Lines().empty());
}

TEST(AudioManager, PlayMultipleSpacesRandomTakes) {
  struct Case {
    const char* what;
    bool nonRepeating;
    // Element f is the total 0.1 * (f + 1) s after the request. The play due at 0.4 s therefore
    // first shows at index 3, where the total goes from 2 to 3.
    std::vector<std::size_t> playsAfterEachFrame;
    bool outOfClips;
  };
  const Case cases[] = {
      {"non-repeating: one play per take, then the error", true, {1, 2, 2, 3, 3, 3, 3, 3, 3}, true},
      {"repeating: all five, takes may come again", false, {1, 2, 2, 3, 3, 4, 4, 5, 5}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AudioWorld a;
    a.Entry(Sound::ShopUnlock, {AudioWorld::Clip("u1"), AudioWorld::Clip("u2"), AudioWorld::Clip("u3")}, true);
    a.w.Frames(2, 0.1f);
    a.audio->PlayMultiple(Sound::ShopUnlock, 5, 0.2f, c.nonRepeating);
    // Checked before any frame runs, so the shortage is reported by the call itself, not when the
    // fourth play would come due. The three plays that have a take still go ahead.
    EXPECT_EQ(a.w.log().Count(LogLevel::Error, "Not enought clips."), c.outOfClips ? 1 : 0);
    EXPECT_TRUE(a.device.Plays().empty()) << "even the first play waits for the next frame";
    // Frames of 0.1 s: plays come due at 0, 0.2, 0.4, 0.6 and 0.8 s.
    for (std::size_t f = 0; f < c.playsAfterEachFrame.size(); ++f) {
      a.w.Frame(0.1f);
      EXPECT_EQ(a.device.Plays().size(), c.playsAfterEachFrame[f]) << "frame " << f + 1;
    }
    if (c.nonRepeating) {
      const auto clips = a.device.PlayedClips();
      // Together with the final count of 3, finding all three takes means that none was used
      // twice.
      EXPECT_EQ(std::set<std::string>(clips.begin(), clips.end()), (std::set<std::string>{"u1", "u2", "u3"}));
    }
  }
}

// Asked for while the manager's object is inactive, the plays are hosted by the game manager
// and outlive the manager: those that come due after it is gone are missing references,
// logged, and play nothing.
TEST(AudioManager, DeferredPlaysThatOutliveTheManagerFindItMissing) {
  AudioWorld a;
  a.Entry(Sound::ShopUnlock, {AudioWorld::Clip("u1"), AudioWorld::Clip("u2"), AudioWorld::Clip("u3")}, true);
  a.w.Frames(2, 0.1f);
  // Deactivating comes before the request because it decides the host: plays hosted by the game
  // manager are not ended along with the audio manager's object.
  a.audio->GetSceneObject().SetActive(false);
  a.audio->PlayMultiple(Sound::ShopUnlock, 3, 0.2f, false);
  a.w.scene().Destroy(a.audio->GetSceneObject());
  // The plays are due at 0, 0.2 and 0.4 s, and six frames cover 0.6 s. The first is heard, the
  // other two each log one error.
  a.w.Frames(6, 0.1f);
  EXPECT_EQ(a.device.Plays().size(), 1u) << "the first play comes due before the destruction takes effect";
  EXPECT_EQ(a.w.log().Count(LogLevel::Error, "MissingReferenceError in GameManager"), 2);
  // The total equals the count above, so nothing else was logged as an error.
  EXPECT_EQ(a.w.log().Count(LogLevel::Error), 2);
}

TEST(AudioManager, PlayMultipleRefusesEntriesWithoutTakes) {
  AudioWorld a;
  a.Entry(Sound::ShopTick, {AudioWorld::Clip("tick")}, true);
  a.w.Frames(2);
  // A single clip is refused even though repeats are allowed here; the entry needs more than one
  // take.
  a.audio->PlayMultiple(Sound::ShopTick, 3, 0.1f, false);
  a.audio->PlayMultiple(Sound::GameOver, 3, 0.1f, false);  // no entry at all: nothing, no log
  // Plays are deferred, so an empty list straight after the calls would prove nothing; these
  // frames give any scheduled play time to come due.
  a.w.Frames(30);
  EXPECT_TRUE(a.device.Plays().empty());
  EXPECT_EQ(a.w.log().Texts(LogLevel::Error), std::vector<std::string>{"The sound doesn't have multiple clips"});
}

TEST(AudioManager, StoredSwitchesSetTheMixerOnTheFirstFrame) {
  struct Case {
    int music, sound;
    float musicDb, soundDb;
  };
  const Case cases[] = {
      {1, 1, 0, 0},
      {0, 1, -80, 0},
      {1, 0, 0, -80},
      {2, 7, -80, -80},  // only exactly 1 is on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "MusicState " << c.music << ", SoundState " << c.sound);
    AudioWorld a;
    // The values must be stored before the world starts, as the manager applies them in its
    // first-frame step.
    a.StoredSwitches(c.music, c.sound);
    a.audio->musicClips = {AudioWorld::Clip("A", 5)};
    a.w.Start();
    EXPECT_FLOAT_EQ(a.device.Plays()[0].gain, 1.0f) << "the music starts before the switches apply";
    a.w.Frame();
    EXPECT_EQ(a.mixer->GetParameter("volumeMusic"), c.musicDb);
    EXPECT_EQ(a.mixer->GetParameter("volumeSound"), c.soundDb);
    // The muted gain is exactly 0. Plain decibel conversion of -80 would give 10^(-80/20) =
    // 0.0001, which this comparison would reject.
    EXPECT_FLOAT_EQ(a.device.Find(a.audio->musicSource->Voice())->gain, c.musicDb == 0 ? 1.0f : 0.0f);
  }
}

TEST(AudioManager, PauseMutesOnlyTheMusicAndTogglesFollowTheirMessage) {
  struct Step {
    const char* what;
    Message message;
    MessageParameters parameters;
    int storedMusic;
    float musicDb, soundDb;
  };
  // The steps share one world, so each expected value may rest on earlier steps and their order
  // matters. In "sounds off" the music is at 0 because the toggle before it put it there. The next
  // step stores music as 0 yet expects it to stay audible, since ToggleSounds leaves the music
  // parameter alone.
  const Step steps[] = {
      {"pause mutes the music only", Message::Pause, {}, 1, -80, 0},
      {"unpause restores the stored music", Message::Unpause, {}, 1, 0, 0},
      {"unpause with music stored off keeps it muted", Message::Pause, {}, 0, -80, 0},
      {"", Message::Unpause, {}, 0, -80, 0},
      {"toggling music on while paused makes it audible", Message::Pause, {}, 1, -80, 0},
      {"", Message::ToggleMusic, {true}, 1, 0, 0},
      {"sounds off", Message::ToggleSounds, {false}, 1, 0, -80},
      {"the toggle's value wins over the store", Message::ToggleSounds, {true}, 0, 0, 0},
      {"a toggle without a bool reads false", Message::ToggleMusic, {std::int32_t{1}}, 1, -80, 0},
      {"other messages change nothing", Message::Victory, {}, 1, -80, 0},
  };
  AudioWorld a;
  a.w.Frames(2);
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    // The store is written before the event because Unpause reads it while the event is handled.
    a.w.services().memoryStore.SetInt("MusicState", s.storedMusic);
    EventManager::Instance()->Event(s.message, s.parameters);
    EXPECT_EQ(a.mixer->GetParameter("volumeMusic"), s.musicDb);
    EXPECT_EQ(a.mixer->GetParameter("volumeSound"), s.soundDb);
  }
}

TEST(AudioManager, StopPauseAndUnPauseDriveTheOwnSourceOnly) {
  AudioWorld a;
  a.Entry(Sound::GameOver, {AudioWorld::Clip("lose")}, false);
  a.Entry(Sound::ShopTick, {AudioWorld::Clip("tick")}, true);
  a.w.Frames(2);
  a.audio->Play(Sound::GameOver, 0);
  // Index 0 is the GameOver entry, the first one added. The voice is taken after Play and stays
  // the same through pause, resume and stop.
  const AudioVoiceId voice = a.audio->audioFiles[0].source->Voice();
  a.audio->Pause(Sound::GameOver);
  EXPECT_EQ(a.device.Find(voice)->state, State::Paused);
  a.audio->UnPause(Sound::GameOver);
  EXPECT_EQ(a.device.Find(voice)->state, State::Playing);
  a.audio->Stop(Sound::GameOver);
  EXPECT_EQ(a.device.Find(voice)->state, State::Stopped);

  // An entry without an own source, and a sound without an entry: nothing happens.
  a.audio->Play(Sound::ShopTick, 0);
  const AudioVoiceId shot = a.device.Plays().back().voice;
  // ShopTick has an entry but only pooled sources, and Victory has no entry, so both ways of
  // finding no own source are covered.
  for (Sound s : {Sound::ShopTick, Sound::Victory}) {
    a.audio->Pause(s);
    a.audio->Stop(s);
    a.audio->UnPause(s);
  }
  // No frame has run since the shot began, so its clip cannot have ended by itself; a stopped or
  // paused state would come from the calls above.
  EXPECT_EQ(a.device.Find(shot)->state, State::Playing);
}

}  // namespace
}  // namespace tiedown
