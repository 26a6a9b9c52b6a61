#pragma once

#include <filesystem>

namespace tiedown {

/// Where the UI's two faces are read from: Debian's fonts-dejavu-core by default.
struct FontPaths {
  std::filesystem::path regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::filesystem::path bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

}  // namespace tiedown
