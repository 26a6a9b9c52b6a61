#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/base/Result.h"

namespace tiedown {

/// An RGBA picture with 8 bits a channel, rows from the top down, and its PNG file form:
/// screenshots are written as these, and golden images read back.
struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  /// Any PNG, converted to RGBA. The error names the file and why it did not load.
  static Result<PngImage> Load(const std::filesystem::path& file);
  /// Writes the file, replacing it; the error names the file.
  Result<void> Save(const std::filesystem::path& file) const;
};

}  // namespace tiedown
