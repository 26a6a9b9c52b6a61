/*
 * Turns WAV bytes into 16-bit audio clips and back. Read walks the RIFF chunks, checks the format
 * chunk and decodes the first data chunk after it; ReadFile loads a file and passes its bytes on,
 * and the asset loader goes through ReadFile. Encode builds the whole file image in memory, which
 * WriteFile hands to ReplaceFile. Read failures travel as text beside a null clip.
 */
#include "platform/audio/WavFile.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/base/ReplaceFile.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace tiedown {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Joins little-endian bytes one by one, so neither alignment nor host byte order matters: 44 AC
// gives 0xAC44, or 44100.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
  // Each byte is widened before shifting, since a top byte of 0x80 or more shifted by 24 would not
  // fit an int.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

struct Format {
  std::uint16_t tag = 0;
  int channels = 0;
  int sampleRate = 0;
  int blockAlign = 0;
  int bits = 0;
};

// The format chunk, or the reason it is unusable.
std::optional<Format> ParseFormat(const std::uint8_t* p, std::uint32_t size, std::string& error) {
  if (size < 16) {
    error = "format chunk is too short";
    return std::nullopt;
  }
  // The values fill Format in declaration order, so reordering its fields would mix them up; the
  // byte rate at offset 8 is skipped.
  Format f{U16(p), U16(p + 2), static_cast<int>(U32(p + 4)), U16(p + 12), U16(p + 14)};
  if (f.tag == kFormatExtensible) {
    // The real format is the first two bytes of the sub-format GUID at offset 24.
    if (size < 40) {
      error = "extensible format chunk is too short";
      return std::nullopt;
    }
    // Replacing the tag lets extensible PCM go through the same checks as a plain header.
    f.tag = U16(p + 24);
  }
  if (f.tag != kFormatPcm) {
    error = "unsupported sample format " + std::to_string(f.tag) + " (only integer PCM is read)";
  } else if (f.bits != 8 && f.bits != 16) {
    error = "unsupported " + std::to_string(f.bits) + "-bit samples (only 8- and 16-bit are read)";
  } else if (f.channels != 1 && f.channels != 2) {
    error = "unsupported channel count " + std::to_string(f.channels) + " (only mono and stereo are read)";
  } else if (f.sampleRate <= 0) {
    error = "sample rate is 0";
  } else if (f.blockAlign != f.channels * f.bits / 8) {
    // 16-bit stereo needs 2 * 16 / 8 = 4 bytes per block; DecodeSamples relies on samples being
    // packed without gaps.
    error = "block size " + std::to_string(f.blockAlign) + " does not match the channels and sample size";
  } else {
    return f;
  }
  return std::nullopt;
}

std::vector<std::int16_t> DecodeSamples(const Format& f, const std::uint8_t* p, std::uint32_t size) {
  std::vector<std::int16_t> samples;
  if (f.bits == 8) {
    // One byte is one sample; the scaling below maps 0 to -32768, 128 to 0 and 255 to 32512, all
    // within 16 bits.
    samples.reserve(size);
    // 8-bit WAV samples are unsigned around 128.
    for (std::uint32_t i = 0; i < size; ++i) samples.push_back(static_cast<std::int16_t>((p[i] - 128) * 256));
  } else {
    // The division drops an odd trailing byte: 7 bytes give 3 samples.
    samples.resize(size / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(U16(p + 2 * i));
  }
  return samples;
}

}  // namespace

WavFile::ReadResult WavFile::Read(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  auto fail = [&](const std::string& why) { return ReadResult{nullptr, name + ": " + why}; };
  // The twelve bytes are the RIFF tag, a size and the WAVE tag; the size is not compared with the
  // real length.
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return fail("not a RIFF/WAVE file");

  std::optional<Format> format;
  std::size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + pos;
    const std::uint32_t size = U32(chunk + 4);
    // The loop condition guarantees the eight header bytes, so this cannot wrap below zero.
    const std::size_t available = bytes.size() - pos - 8;
    if (size > available) {
      return fail("chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) + "' is cut short (needs " +
                  std::to_string(size) + " bytes, has " + std::to_string(available) + ")");
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      std::string error;
      format = ParseFormat(chunk + 8, size, error);
      if (!format) return fail(error);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!format) return fail("data chunk comes before the format chunk");
      // Later chunks are not looked at once the samples are found.
      return {AudioClip::FromSamples(name, format->sampleRate, format->channels, DecodeSamples(*format, chunk + 8, size)),
              {}};
    }
    // Chunks are padded to an even size.
    pos += 8 + size + (size & 1u);
  }
  return fail(format ? "no data chunk" : "no format chunk");
}

WavFile::ReadResult WavFile::ReadFile(const std::string& path, const std::string& name) {
  const std::string& shown = name.empty() ? path : name;
  // A folder opens as a stream on Linux and throws on the first read through a stream buffer
  // iterator; only regular files are read, through istream::read, which reports instead.
  std::error_code ec;
  // A missing path passes this test and is reported by the failed open below.
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
    return {nullptr, shown + ": cannot be opened: not a file"};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {nullptr, shown + ": cannot be opened"};
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return {nullptr, shown + ": cannot be read"};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that shrank after its size was taken gives a short read, which puts the stream in a
  // failed state.
  if (!in) return {nullptr, shown + ": cannot be read"};
  return Read(bytes, shown);
}

std::vector<std::uint8_t> WavFile::Encode(const AudioClip& clip) {
  const auto dataBytes = static_cast<std::uint32_t>(clip.Samples().size() * 2);
  const auto channels = static_cast<std::uint32_t>(clip.Channels());
  const auto rate = static_cast<std::uint32_t>(clip.SampleRate());
  std::vector<std::uint8_t> out;
  // The header is 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for the data
  // chunk's tag and size.
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field, hence 44 - 8 = 36.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, kFormatPcm);
  Put16(out, channels);
  Put32(out, rate);
  // Bytes per second at two bytes per sample: 44100 Hz stereo gives 176400.
  Put32(out, rate * channels * 2);
  Put16(out, channels * 2);
  Put16(out, 16);
  PutTag(out, "data");
  // Two bytes per sample keep this even, so no pad byte has to follow the data.
  Put32(out, dataBytes);
  for (std::int16_t s : clip.Samples()) Put16(out, static_cast<std::uint16_t>(s));
  return out;
}

bool WavFile::WriteFile(const std::string& path, const AudioClip& clip, std::string& error) {
  const std::vector<std::uint8_t> bytes = Encode(clip);
  // The view only borrows `bytes`, which therefore has to stay alive during the call.
  auto written = ReplaceFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!written) error = written.ErrorMessage();
  return written.Ok();
}

void RegisterAudioClipLoader(AssetDatabase& assets) {
  assets.RegisterLoader<AudioClip>([](const AssetDatabase::Request& r) -> Result<std::shared_ptr<AudioClip>> {
    auto read = WavFile::ReadFile(r.fullPath.string(), r.displayName);
    // The message already starts with the display name, or with the path when that name is empty.
    if (!read.clip) return Error{read.error};
    return std::move(read.clip);
  });
}

}  // namespace tiedown
