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

Loudness Measure(const AudioClip& clip) {
  Loudness l;
  for (std::int16_t s : clip.Samples()) {
    l.peak = std::max(l.peak, std::abs(static_cast<int>(s)));
    l.energy += static_cast<double>(s) * s;
  }
  return l;
}

class GameSceneAudioTest : public ::testing::Test {
 protected:
  Game::Options Options() {
    Game::Options o;
    o.assetDir = std::filesystem::path(TIEDOWN_SOURCE_DIR) / "assets";
    o.dataDir = data.Path();
    return o;
  }
  test::TempDir data;
};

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

// One launch on the sound library's file output; `during` runs after the first frames.
Loudness Launch(const Game::Options& options, const std::function<void(Game&)>& during) {
  {
    Log deviceLog;  // outlives the device, which outlives the game's scene
    auto device = OpenAlAudioDevice::Open(deviceLog);
    EXPECT_TRUE(device);
    if (!device) return {};
    Game game(options);
    game.GetServices().audio.device = device.get();
    EXPECT_TRUE(game.Load().Ok());
    RunFor(game, 0.1);
    during(game);
    game.Quit();
  }
  auto out = WavFile::ReadFile(test::OpenAlWavePath());
  EXPECT_TRUE(out.clip) << out.error;
  return out.clip ? Measure(*out.clip) : Loudness{};
}

TEST_F(GameSceneAudioTest, VictoryIsHeardWithSoundOnAndSilentOnceSwitchedOffEvenAfterARestart) {
  ASSERT_FALSE(test::OpenAlWavePath().empty());
  test::RemoveOpenAlOutput cleanup;
  const auto playVictory = [](Game& game) {
    AudioManager::Instance()->Play(Sound::Victory, 0);
    RunFor(game, 1.9);
  };
  // First launch: the player turns the music off, hears the victory, then turns sounds off.
  const Loudness on = Launch(Options(), [&](Game& game) {
    EventManager::Instance()->Event(Message::ToggleMusic, {false});
    playVictory(game);
    EventManager::Instance()->Event(Message::ToggleSounds, {false});
  });
  // Next launch: both switches come back off from the store.
  const Loudness off = Launch(Options(), playVictory);

  EXPECT_GT(on.peak, 5000);
  // The music may be heard for the instant between its start and the first frame.
  EXPECT_LT(off.energy, on.energy / 100);
}

}  // namespace
}  // namespace tiedown
