#include "platform/audio/OpenAlAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdlib>

#include "platform/base/ReplaceFile.h"
#include "platform/log/Log.h"
#include "platform/log/StderrCapture.h"

namespace tiedown {
namespace {

ALenum FormatOf(const AudioClip& clip) { return clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

}  // namespace

bool OpenAlAudioDevice::ConfigureOutput(Output output, const std::string& wavePath, std::string& error) {
  switch (output) {
    case Output::System:
      // The library's own choice, including whatever the user configured for it.
      return true;
    case Output::Null:
      setenv("ALSOFT_DRIVERS", "null", 1);
      return true;
    case Output::WaveFile: {
      // The file writer takes its path only from a settings file, which the library reads
      // after every system and user file, so these lines win.
      const std::string confPath = wavePath + ".alsoft.conf";
      // Undithered 16-bit output, so silence is exactly zero in the file.
      const std::string conf = "[general]\ndrivers = wave\nsample-type = int16\nchannels = stereo\ndither = false\n"
                               "[wave]\nfile = " + wavePath + "\n";
      if (auto written = ReplaceFile(confPath, conf); !written) {
        error = written.ErrorMessage();
        return false;
      }
      setenv("ALSOFT_CONF", confPath.c_str(), 1);
      setenv("ALSOFT_DRIVERS", "wave", 1);
      return true;
    }
  }
  return false;
}

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::Open(Log& log) {
  // The library, and the system sound layers below it, print to the error stream while they
  // start (which outputs they tried, which failed), and this library version takes no log
  // callback: their lines go to the log as debug lines instead, ahead of our own verdict.
  StderrCapture chatter;
  ALCdevice* device = alcOpenDevice(nullptr);
  ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
  const bool current = context && alcMakeContextCurrent(context);
  for (const std::string& line : chatter.Finish()) log.Debug("Audio library: " + line);
  if (!device) {
    log.Warning("Audio: no sound output could be opened; the game runs silent");
    return nullptr;
  }
  if (!current) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    log.Warning("Audio: the sound output refused a mixing context; the game runs silent");
    return nullptr;
  }
  // Game sounds are not placed in space: what the mixer computes is what is heard.
  alDistanceModel(AL_NONE);
  return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(log, device, context));
}

OpenAlAudioDevice::OpenAlAudioDevice(Log& log, ALCdevice* device, ALCcontext* context)
    : log_(log), device_(device), context_(context) {
  const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  deviceName_ = name ? name : "";
}

OpenAlAudioDevice::~OpenAlAudioDevice() {
  alcMakeContextCurrent(context_);
  for (AudioVoiceId voice : voices_) {
    const ALuint source = voice;
    alSourceStop(source);
    alDeleteSources(1, &source);
  }
  for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.name);
  // Shutting down is as talkative as starting.
  StderrCapture chatter;
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
  for (const std::string& line : chatter.Finish()) log_.Debug("Audio library: " + line);
}

bool OpenAlAudioDevice::Select(AudioVoiceId voice) {
  if (!voices_.contains(voice)) return false;
  // Tests may hold more than one device; the library has one current context per process.
  if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
  return true;
}

AudioVoiceId OpenAlAudioDevice::CreateVoice() {
  if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR || source == 0) {
    log_.Warning("Audio: the sound output has no voice left; a sound stays silent");
    return 0;
  }
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  voices_.insert(source);
  return source;
}

void OpenAlAudioDevice::DestroyVoice(AudioVoiceId voice) {
  if (!Select(voice)) return;
  const ALuint source = voice;
  alSourceStop(source);
  alDeleteSources(1, &source);
  voices_.erase(voice);
}

unsigned int OpenAlAudioDevice::BufferFor(const AudioClipRef& clip) {
  if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.name;
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  const auto bytes = static_cast<ALsizei>(clip->Samples().size() * sizeof(std::int16_t));
  alBufferData(buffer, FormatOf(*clip), clip->Samples().data(), bytes, clip->SampleRate());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    log_.Warning("Audio: clip " + clip->Name() + " could not be handed to the sound output");
    return 0;
  }
  buffers_.emplace(clip.get(), Buffer{clip, buffer});
  return buffer;
}

void OpenAlAudioDevice::SetClip(AudioVoiceId voice, const AudioClipRef& clip) {
  if (!Select(voice)) return;
  alSourceStop(voice);
  const ALuint buffer = clip ? BufferFor(clip) : 0;
  alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
}

void OpenAlAudioDevice::SetGain(AudioVoiceId voice, float gain) {
  if (Select(voice)) alSourcef(voice, AL_GAIN, gain);
}

void OpenAlAudioDevice::SetPitch(AudioVoiceId voice, float pitch) {
  if (Select(voice)) alSourcef(voice, AL_PITCH, pitch);
}

void OpenAlAudioDevice::SetLooping(AudioVoiceId voice, bool looping) {
  if (Select(voice)) alSourcei(voice, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

void OpenAlAudioDevice::Play(AudioVoiceId voice) {
  if (!Select(voice)) return;
  // Playing a paused library source would resume it; a play starts from the top.
  alSourceRewind(voice);
  alSourcePlay(voice);
}

void OpenAlAudioDevice::Stop(AudioVoiceId voice) {
  if (Select(voice)) alSourceStop(voice);
}

void OpenAlAudioDevice::Pause(AudioVoiceId voice) {
  if (Select(voice) && IsPlaying(voice)) alSourcePause(voice);
}

void OpenAlAudioDevice::Resume(AudioVoiceId voice) {
  if (!Select(voice)) return;
  ALint state = 0;
  alGetSourcei(voice, AL_SOURCE_STATE, &state);
  if (state == AL_PAUSED) alSourcePlay(voice);
}

bool OpenAlAudioDevice::IsPlaying(AudioVoiceId voice) {
  if (!Select(voice)) return false;
  ALint state = 0;
  alGetSourcei(voice, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

}  // namespace tiedown
