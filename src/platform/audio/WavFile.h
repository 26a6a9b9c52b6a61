#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace tiedown {

class AssetDatabase;

/// RIFF/WAVE reading and writing. Reads 8- and 16-bit integer PCM, mono or stereo, plain or in
/// the extensible header; writes 16-bit PCM. Everything else is refused with a message.
class WavFile {
 public:
  struct ReadResult {
    /// Null when the bytes could not be read; `error` then says why.
    std::shared_ptr<AudioClip> clip;
    /// "<name>: <what is wrong>", empty on success.
    std::string error;
  };

  /// `name` becomes the clip's name and starts every error text.
  static ReadResult Read(const std::vector<std::uint8_t>& bytes, const std::string& name);
  /// Reads the file at `path`; `name` (default: the path) names the clip and the errors.
  static ReadResult ReadFile(const std::string& path, const std::string& name = {});

  static std::vector<std::uint8_t> Encode(const AudioClip& clip);
  /// Returns false and fills `error` when the file cannot be written.
  static bool WriteFile(const std::string& path, const AudioClip& clip, std::string& error);
};

/// Lets `assets` load audio clips (".wav" files).
void RegisterAudioClipLoader(AssetDatabase& assets);

}  // namespace tiedown
