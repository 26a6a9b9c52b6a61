#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/audio/OpenAlAudioDevice.h"

namespace tiedown::test {

/// The file that every OpenAL device of this test process mixes into. The library reads its
/// output settings once per process, when it opens its first device, so the path is fixed on
/// first use; it names the process because test processes run side by side. Empty when the
/// settings could not be written.
inline const std::string& OpenAlWavePath() {
  static const std::string path = [] {
    const auto p = std::filesystem::temp_directory_path() / ("tiedown-openal-" + std::to_string(::getpid()) + ".wav");
    std::string error;
    if (!OpenAlAudioDevice::ConfigureOutput(OpenAlAudioDevice::Output::WaveFile, p.string(), error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return std::string();
    }
    return p.string();
  }();
  return path;
}

/// Removes the output and its settings file at the end of a test; the library has read the
/// settings by the time a device is open.
struct RemoveOpenAlOutput {
  ~RemoveOpenAlOutput() {
    std::filesystem::remove(OpenAlWavePath());
    std::filesystem::remove(OpenAlWavePath() + ".alsoft.conf");
  }
};

}  // namespace tiedown::test
