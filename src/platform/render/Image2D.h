#pragma once

#include <cstdint>
#include <vector>

namespace tiedown {

/// A picture held in memory for the screen overlay: a UI sprite or a glyph atlas.
///
/// Rows run from the top of the picture down, as PNG files store them. The renderer uploads
/// an image once and again only when `version` changes, so whoever edits `pixels` in place (a
/// glyph atlas growing) bumps `version`.
struct Image2D {
  enum class Format : std::uint8_t {
    Rgba8,   ///< four bytes per pixel, straight alpha
    Alpha8,  ///< one coverage byte per pixel; the quad's colour gives the rgb
  };
  int width = 0;
  int height = 0;
  Format format = Format::Rgba8;
  std::vector<std::uint8_t> pixels;
  std::uint64_t version = 0;
};

}  // namespace tiedown
