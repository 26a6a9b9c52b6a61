// WAV bytes through the reader; whatever it reads must survive writing and reading back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  auto read = tiedown::WavFile::Read(bytes, "fuzz.wav");
  if (!read.clip) {
    if (read.error.empty()) __builtin_trap();
    return 0;
  }
  auto again = tiedown::WavFile::Read(tiedown::WavFile::Encode(*read.clip), "again.wav");
  if (!again.clip || again.clip->Samples() != read.clip->Samples() ||
      again.clip->Channels() != read.clip->Channels() || again.clip->SampleRate() != read.clip->SampleRate())
    __builtin_trap();
  return 0;
}
