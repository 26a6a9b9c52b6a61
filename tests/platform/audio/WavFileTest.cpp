/*
 * Builds small WAV files byte by byte in memory, reads them with WavFile::Read, and compares the
 * samples or the error text with values worked out by hand. The helpers stack: Put16 and Put32
 * write numbers, PutChunk frames a body with its id and size, and Riff joins the chunks in the
 * order given, so a test can misplace or omit one. Encoding is checked by reading the result back
 * and by inspecting header bytes at fixed offsets. The tests that touch the disk work in a
 * temporary folder and remove it at their end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "platform/audio/WavFile.h"

namespace tiedown {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Least significant byte first, as RIFF stores numbers: 0x1234 becomes 0x34, 0x12. Bits above the
// low 16 are dropped.
void Put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(Bytes& b, unsigned v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// The id must have at least four characters, since exactly four are copied. The size field leaves
// out the pad byte: a 3-byte body is recorded as 3 but takes 12 bytes with its header and padding.
void PutChunk(Bytes& b, const char* id, const Bytes& body) {
  b.insert(b.end(), id, id + 4);
  Put32(b, static_cast<unsigned>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() % 2) b.push_back(0);
}
// Derives the byte rate and block size from the other fields: 44100 Hz, 2 channels and 16 bits
// give 176400 and 4. The plain form is 16 bytes long, and tag 0xFFFE extends it to 40.
Bytes Fmt(unsigned tag, unsigned channels, unsigned rate, unsigned bits, unsigned subTag = 0) {
  Bytes f;
  Put16(f, tag);
  Put16(f, channels);
  Put32(f, rate);
  Put32(f, rate * channels * bits / 8);
  Put16(f, channels * bits / 8);
  Put16(f, bits);
  if (tag == 0xFFFE) {
    // 22 is the number of bytes that follow this field: 2 + 4 + 2 + 14. The real sample format is
    // then subTag, which forms the first two bytes of the 16-byte GUID that guidTail completes.
    Put16(f, 22);
    Put16(f, bits);
    Put32(f, channels == 2 ? 3 : 4);
    Put16(f, subTag);
    const std::uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    f.insert(f.end(), guidTail, guidTail + 14);
  }
  return f;
}
// A file made of the given chunks, in order.
Bytes Riff(std::initializer_list<std::pair<const char*, Bytes>> chunks) {
  Bytes body = {'W', 'A', 'V', 'E'};
  for (const auto& [id, data] : chunks) PutChunk(body, id, data);
  Bytes out = {'R', 'I', 'F', 'F'};
  // The size counts the "WAVE" tag but not the eight bytes of "RIFF" and the size itself, so
  // Riff({}) is 12 bytes long and records 4.
  Put32(out, static_cast<unsigned>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}
Bytes Samples16(std::initializer_list<int> values) {
  Bytes b;
  // Going through uint16_t keeps the two's complement bits of a negative sample: -1 is written as
  // 0xFF, 0xFF.
  for (int v : values) Put16(b, static_cast<unsigned>(static_cast<std::uint16_t>(v)));
  return b;
}

TEST(WavFile, EncodedClipsReadBackUnchanged) {
  struct Case {
    const char* what;
    int rate;
    int channels;
    std::vector<std::int16_t> samples;
    float length;
  };
  // Lengths count frames, not samples: six stereo samples are three frames, hence 3 / 44100
  // seconds.
  const Case cases[] = {
      {"mono", 22050, 1, {0, 1000, -1000, 32767, -32768, 5}, 6.0f / 22050},
      {"stereo: frames hold two samples", 44100, 2, {1, -1, 2, -2, 300, -300}, 3.0f / 44100},
      {"empty clip", 8000, 1, {}, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto clip = AudioClip::FromSamples("x", c.rate, c.channels, c.samples);
    // The clip is encoded as "x" and read as "y.wav", so the name checked below can only come from
    // the argument to Read.
    auto read = WavFile::Read(WavFile::Encode(*clip), "y.wav");
    ASSERT_TRUE(read.clip) << read.error;
    EXPECT_EQ(read.clip->Name(), "y.wav");
    EXPECT_EQ(read.clip->SampleRate(), c.rate);
    EXPECT_EQ(read.clip->Channels(), c.channels);
    EXPECT_EQ(read.clip->Samples(), c.samples);
    EXPECT_FLOAT_EQ(read.clip->Length(), c.length);
  }
}

TEST(WavFile, ReadsEightBitExtensibleHeadersAndSkipsOtherChunks) {
  // 8-bit samples are unsigned around 128.
  auto eight = WavFile::Read(Riff({{"fmt ", Fmt(1, 1, 8000, 8)}, {"data", {0, 128, 255}}}), "a");
  ASSERT_TRUE(eight.clip) << eight.error;
  // Each byte maps to (value - 128) * 256: 0 gives -32768, 128 gives 0 and 255 gives 32512, not
  // 32767.
  EXPECT_EQ(eight.clip->Samples(), (std::vector<std::int16_t>{-32768, 0, 32512}));

  // The extensible header (what the sound library's file writer produces), after an odd-sized
  // chunk whose pad byte must be skipped.
  auto extensible = WavFile::Read(
      Riff({{"LIST", {1, 2, 3}}, {"fmt ", Fmt(0xFFFE, 2, 44100, 16, 1)}, {"data", Samples16({7, -7, 9, -9})}}), "b");
  ASSERT_TRUE(extensible.clip) << extensible.error;
  EXPECT_EQ(extensible.clip->Channels(), 2);
  EXPECT_EQ(extensible.clip->Samples(), (std::vector<std::int16_t>{7, -7, 9, -9}));
}

TEST(WavFile, BadFilesAreRefusedWithTheirNameAndTheReason) {
  const Bytes pcm = Samples16({1, 2});
  Bytes cut = Riff({{"fmt ", Fmt(1, 1, 8000, 16)}, {"data", pcm}});
  // Drops the last sample byte but leaves the header alone, so the data chunk still claims 4 bytes
  // where 3 remain.
  cut.resize(cut.size() - 1);
  struct Case {
    const char* what;
    Bytes bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", {}, "not a RIFF/WAVE file"},
      {"another RIFF kind", [] { Bytes b = Riff({}); std::memcpy(b.data() + 8, "AVI ", 4); return b; }(), "not a RIFF/WAVE"},
      {"format chunk too short", Riff({{"fmt ", {1, 0, 1, 0}}, {"data", pcm}}), "format chunk is too short"},
      {"float samples", Riff({{"fmt ", Fmt(3, 1, 8000, 32)}, {"data", pcm}}), "unsupported sample format 3"},
      {"float inside the extensible header", Riff({{"fmt ", Fmt(0xFFFE, 1, 8000, 32, 3)}, {"data", pcm}}),
       "unsupported sample format 3"},
      {"24-bit", Riff({{"fmt ", Fmt(1, 1, 8000, 24)}, {"data", pcm}}), "unsupported 24-bit samples"},
      {"three channels", Riff({{"fmt ", Fmt(1, 3, 8000, 16)}, {"data", pcm}}), "unsupported channel count 3"},
      {"rate 0", Riff({{"fmt ", Fmt(1, 1, 0, 16)}, {"data", pcm}}), "sample rate is 0"},
      {"data first", Riff({{"data", pcm}, {"fmt ", Fmt(1, 1, 8000, 16)}}), "data chunk comes before the format"},
      {"no data", Riff({{"fmt ", Fmt(1, 1, 8000, 16)}}), "no data chunk"},
      {"no format", Riff({{"LIST", {}}}), "no format chunk"},
      {"data cut short", cut, "chunk 'data' is cut short (needs 4 bytes, has 3)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto read = WavFile::Read(c.bytes, "sfx/bad.wav");
    EXPECT_FALSE(read.clip);
    // rfind with position 0 can match only at the very start, so this checks that the message
    // begins with the file's name.
    EXPECT_EQ(read.error.rfind("sfx/bad.wav: ", 0), 0u) << read.error;
    EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
  }
}

// Players take the byte rate and block size from the header, not from the channel count, so a
// wrong one plays stereo at the wrong speed or pitch.
TEST(WavFile, WrittenHeadersCarryTheByteRateAndBlockSizeOfTheirChannels) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("tiedown-wav-header-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Case {
    const char* what;
    int rate;
    int channels;
    unsigned byteRate;
    unsigned blockAlign;
  };
  // Byte rate is rate * channels * 2 bytes: 44100 * 2 * 2 = 176400, and 22050 * 1 * 2 = 44100.
  const Case cases[] = {
      {"stereo", 44100, 2, 176400, 4},
      {"mono", 22050, 1, 44100, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = (dir / "clip.wav").string();
    std::string error;
    ASSERT_TRUE(WavFile::WriteFile(path, *AudioClip::FromSamples("c", c.rate, c.channels, {1, -1, 2, -2}), error)) << error;
    std::ifstream in(path, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Four 16-bit samples make 8 data bytes in both cases, after a 44-byte header. The fixed
    // offsets read below stay in range only because this assertion stops the test on a shorter
    // file.
    ASSERT_EQ(bytes.size(), 44u + 8u);
    auto u16 = [&](std::size_t at) { return unsigned(bytes[at]) | unsigned(bytes[at + 1]) << 8; };
    // Joins two little-endian halves: 176400 is 0x2B110, stored as 10 B1 02 00, so the low half is
    // 0xB110 and the high half is 2.
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "fmt ");
    EXPECT_EQ(u16(22), unsigned(c.channels));
    EXPECT_EQ(u32(24), unsigned(c.rate));
    EXPECT_EQ(u32(28), c.byteRate) << "byte rate";
    EXPECT_EQ(u16(32), c.blockAlign) << "block align";
    EXPECT_EQ(u16(34), 16u) << "bits per sample";
    EXPECT_EQ(u32(40), 8u) << "data size";
  }
  std::filesystem::remove_all(dir);
}

TEST(WavFile, FilesRoundTripAndMissingFilesAreNamed) {
  const auto dir = std::filesystem::temp_directory_path() / ("tiedown-wav-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "tone.wav").string();
  std::string error;
  ASSERT_TRUE(WavFile::WriteFile(path, *AudioClip::FromSamples("t", 16000, 1, {1, 2, 3}), error)) << error;
  auto read = WavFile::ReadFile(path);
  ASSERT_TRUE(read.clip) << read.error;
  EXPECT_EQ(read.clip->Samples(), (std::vector<std::int16_t>{1, 2, 3}));

  auto missing = WavFile::ReadFile((dir / "none.wav").string());
  EXPECT_FALSE(missing.clip);
  EXPECT_EQ(missing.error, (dir / "none.wav").string() + ": cannot be opened");
  // A folder named as a clip (an asset path of ".") used to end the process on the first read.
  auto folder = WavFile::ReadFile(dir.string(), "sfx");
  EXPECT_FALSE(folder.clip);
  // The optional second argument replaces the path in the message.
  EXPECT_EQ(folder.error, "sfx: cannot be opened: not a file");
  // WriteFile does not create missing parent folders, so this fails and the reason arrives in
  // error.
  EXPECT_FALSE(WavFile::WriteFile((dir / "no-such-dir" / "x.wav").string(), *read.clip, error));
  EXPECT_NE(error.find("cannot be written"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tiedown
