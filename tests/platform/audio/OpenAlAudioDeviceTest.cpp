#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "OpenAlWaveOutput.h"
#include "platform/log/CapturingLogSink.h"
#include "platform/log/Log.h"
#include "platform/audio/OpenAlAudioDevice.h"
#include "platform/audio/WavFile.h"

namespace tiedown {
namespace {

AudioClipRef Tone(float seconds, float amplitude) {
  const int rate = 22050;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(amplitude * 32767 * std::sin(2 * 3.14159265 * 440 * static_cast<double>(i) / rate));
  return AudioClip::FromSamples("tone", rate, 1, std::move(samples));
}

int Peak(const AudioClip& clip) {
  int peak = 0;
  for (std::int16_t s : clip.Samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

void Wait(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Plays a 0.2 s tone at `gain` on a fresh device and returns the peak of what came out.
int PeakOfToneAt(float gain, Log& log) {
  {
    auto device = OpenAlAudioDevice::Open(log);
    if (!device) return -1;
    const AudioVoiceId voice = device->CreateVoice();
    device->SetClip(voice, Tone(0.2f, 0.5f));
    device->SetGain(voice, gain);
    device->Play(voice);
    EXPECT_TRUE(device->IsPlaying(voice));
    Wait(0.45);
    EXPECT_FALSE(device->IsPlaying(voice)) << "a clip that has ended is not playing";
  }
  auto out = WavFile::ReadFile(test::OpenAlWavePath());
  EXPECT_TRUE(out.clip) << out.error;
  return out.clip ? Peak(*out.clip) : -1;
}

// The library reads its log level once per process, when it starts: the check runs in a
// fresh process that asks for every message, from opening to closing, and whose error
// stream must stay empty.
TEST(OpenAlAudioDevice, LibraryMessagesGoToTheLogNotTheErrorStream) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("ALSOFT_LOGLEVEL", "3", 1);
        std::string error;
        OpenAlAudioDevice::ConfigureOutput(OpenAlAudioDevice::Output::Null, "", error);
        Log log;
        CapturingLogSink sink;
        log.AddSink(sink);
        const bool opened = static_cast<bool>(OpenAlAudioDevice::Open(log));
        std::exit(opened && sink.Count(LogLevel::Debug, "Audio library: AL lib: (II)") > 0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "^$");
}

TEST(OpenAlAudioDevice, GainIsWhatTheFileOutputHears) {
  ASSERT_FALSE(test::OpenAlWavePath().empty());
  test::RemoveOpenAlOutput cleanup;
  Log log;
  const int full = PeakOfToneAt(1.0f, log);
  const int half = PeakOfToneAt(0.5f, log);
  const int silent = PeakOfToneAt(0.0f, log);
  // A mono clip is spread over both output channels, so only the ratio is exact.
  EXPECT_GT(full, 5000);
  EXPECT_NEAR(half, full / 2, full / 40);
  EXPECT_EQ(silent, 0);
}

TEST(OpenAlAudioDevice, PauseHoldsResumeContinuesPlayRestarts) {
  ASSERT_FALSE(test::OpenAlWavePath().empty());
  test::RemoveOpenAlOutput cleanup;
  Log log;
  auto device = OpenAlAudioDevice::Open(log);
  ASSERT_TRUE(device);
  const AudioVoiceId voice = device->CreateVoice();
  ASSERT_NE(voice, 0u);
  device->SetClip(voice, Tone(1.0f, 0.1f));
  device->SetLooping(voice, true);

  device->Resume(voice);
  EXPECT_FALSE(device->IsPlaying(voice)) << "resume starts nothing that was not paused";
  device->Play(voice);
  device->Pause(voice);
  EXPECT_FALSE(device->IsPlaying(voice));
  device->Resume(voice);
  EXPECT_TRUE(device->IsPlaying(voice));
  device->Pause(voice);
  device->Play(voice);
  EXPECT_TRUE(device->IsPlaying(voice)) << "play on a paused voice plays";
  device->Stop(voice);
  EXPECT_FALSE(device->IsPlaying(voice));

  device->DestroyVoice(voice);
  device->Play(voice);  // ignored: the voice is gone
  EXPECT_FALSE(device->IsPlaying(voice));
}

}  // namespace
}  // namespace tiedown
