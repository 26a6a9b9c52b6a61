// The real game scene with its real sounds: wiring on the recording backends, and one whole
// run through the sound library's file output.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

#include "Game.h"
#include "OpenAlWaveOutput.h"
#include "TempDir.h"
#include "app/ShippedGame.h"
#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "core/EventManager.h"
#include "platform/audio/OpenAlAudioDevice.h"
#include "platform/audio/WavFile.h"

namespace tiedown {
namespace {

struct Loudness {
  int peak = 0;
  double energy = 0;
};

// From `fromSecond` into the clip on.
Loudness Measure(const AudioClip& clip, double fromSecond = 0) {
  Loudness l;
  const auto frames = static_cast<std::size_t>(std::max(0.0, fromSecond) * clip.SampleRate());
  const std::vector<std::int16_t>& samples = clip.Samples();
  for (std::size_t i = std::min(frames * static_cast<std::size_t>(clip.Channels()), samples.size()); i < samples.size();
       ++i) {
    const std::int16_t s = samples[i];
    l.peak = std::max(l.peak, std::abs(static_cast<int>(s)));
    l.energy += static_cast<double>(s) * s;
  }
  return l;
}

// The shipped assets with a fresh data folder of the test's own.
class GameSceneAudioTest : public ::testing::Test, protected test::ShippedGameFolder {};

TEST_F(GameSceneAudioTest, EverySoundAndVibrationIsWired) {
  Game game(Options());
  ASSERT_TRUE(game.Load().Ok());
  game.Frames(2);
  const auto& device = game.GetServices().audio.recordingDevice;
  ASSERT_EQ(device.PlayedClips(), std::vector<std::string>{"assets/audio/music_road.wav"});

  AudioManager& audio = *AudioManager::Instance();
  for (Sound sound : {Sound::GameOver, Sound::Victory, Sound::ButtonPress, Sound::ShopTick, Sound::ShopUnlock,
                      Sound::LockConnected}) {
    SCOPED_TRACE(static_cast<int>(sound));
    const std::size_t before = device.Plays().size();
    audio.Play(sound, 0);
    ASSERT_EQ(device.Plays().size(), before + 1);
    const auto& play = device.Plays().back();
    EXPECT_GT(play.gain, 0.3f);
    const auto* voice = device.Find(play.voice);
    ASSERT_TRUE(voice && voice->clip);
    EXPECT_GT(Measure(*voice->clip).peak, 8000) << play.clip << " is too quiet to be heard";
  }

  VibrationManager& vibration = *VibrationManager::Instance();
  for (VibrationEvent e : {VibrationEvent::Victory, VibrationEvent::LockConnected, VibrationEvent::ButtonPress})
    vibration.Vibrate(e);
  EXPECT_EQ(game.GetServices().audio.recordingHaptics.Requests().size(), 3u);
  game.Quit();
}

// Frames at the real pace, since the file output mixes in real time.
void RunFor(Game& game, double seconds) {
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 1; frame <= static_cast<int>(seconds / Game::kHeadlessFrame); ++frame) {
    game.Frames(1);
    std::this_thread::sleep_until(start + std::chrono::duration<double>(frame * Game::kHeadlessFrame));
  }
}

struct Heard {
  Loudness whole;
  // From the end of the first frame on (see `Launch`).
  Loudness afterFirstFrame;
};

// Holds the first frame in its creation steps, after the audio manager's, as a busy machine
// may hold it anywhere.
struct Stall : Behaviour {
  std::chrono::milliseconds length{0};
  void HandleCreate() override { std::this_thread::sleep_for(length); }
};

// One launch on the sound library's file output; `during` runs after the first frames, and
// `stall` holds the first frame between the audio manager's creation and first-frame steps.
//
// The music starts on creation and the first frame's steps apply the stored switches, so the
// music is heard at full volume for however long the machine takes between the two: the
// file is mixed in real time, by the library's own thread, whatever the game does. So
// `afterFirstFrame` starts where the file reaches the end of the first frame: the library
// mixes a stretch of the file only once that stretch's time has passed since it opened, so
// everything past that point was mixed with the switches applied. The margin covers one
// mixing update and the clocks' difference; the plays that matter start 0.1 s later.
Heard Launch(const Game::Options& options, std::chrono::milliseconds stall, const std::function<void(Game&)>& during) {
  constexpr double kMargin = 0.05;
  double firstFrameEnd = 0;
  {
    Log deviceLog;  // outlives the device, which outlives the game's scene
    // Before the library starts mixing: a point of the file is never earlier than this.
    const auto opening = std::chrono::steady_clock::now();
    auto device = OpenAlAudioDevice::Open(deviceLog);
    EXPECT_TRUE(device);
    if (!device) return {};
    Game game(options);
    game.GetServices().audio.device = device.get();
    EXPECT_TRUE(game.Load().Ok());
    // Created after every object of the scene file.
    game.GetScene().CreateObject("Stall").AddComponent<Stall>().length = stall;
    game.Frames(1);
    firstFrameEnd = std::chrono::duration<double>(std::chrono::steady_clock::now() - opening).count();
    RunFor(game, 0.1);
    during(game);
    game.Quit();
  }
  auto out = WavFile::ReadFile(test::OpenAlWavePath());
  EXPECT_TRUE(out.clip) << out.error;
  if (!out.clip) return {};
  return {Measure(*out.clip), Measure(*out.clip, firstFrameEnd + kMargin)};
}

TEST_F(GameSceneAudioTest, VictoryIsHeardWithSoundOnAndSilentOnceSwitchedOffEvenAfterARestart) {
  ASSERT_FALSE(test::OpenAlWavePath().empty());
  test::RemoveOpenAlOutput cleanup;
  const auto playVictory = [](Game& game) {
    AudioManager::Instance()->Play(Sound::Victory, 0);
    RunFor(game, 1.9);
  };
  // First launch: the player turns the music off, hears the victory, then turns sounds off.
  const Heard on = Launch(Options(), std::chrono::milliseconds(0), [&](Game& game) {
    EventManager::Instance()->Event(Message::ToggleMusic, {false});
    playVictory(game);
    EventManager::Instance()->Event(Message::ToggleSounds, {false});
  });
  // Next launch: both switches come back off from the store. The stall stands for a busy
  // machine: the music is then heard until the switches apply, which the check leaves out.
  const Heard off = Launch(Options(), std::chrono::milliseconds(150), playVictory);

  EXPECT_GT(on.whole.peak, 5000);
  EXPECT_LT(off.afterFirstFrame.energy, on.whole.energy / 100);
}

}  // namespace
}  // namespace tiedown
