#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/Result.h"
#include "platform/math/Vec2.h"
#include "platform/render/Image2D.h"
#include "platform/ui/FontPaths.h"

namespace tiedown {

/// The UI's fonts (a regular and a bold face) and the one glyph atlas they rasterise into.
///
/// Glyphs are rasterised with FreeType on first use at a whole pixel size and packed into an
/// Alpha8 atlas that grows (doubling its height, up to `kMaxAtlasSize`) when full; every
/// change bumps the atlas's `version`, so the renderer uploads it again. Atlas positions are
/// in pixels, which stay valid as it grows.
///
/// Faces open on first use; a font file that cannot be read fails `Open` (and every glyph
/// look-up finds nothing), which the caller reports once.
class FontLibrary {
 public:
  static constexpr int kInitialAtlasSize = 1024;
  static constexpr int kMaxAtlasSize = 4096;
  /// Sizes are clamped to this range of pixels.
  static constexpr int kMinPixelSize = 4, kMaxPixelSize = 512;

  /// A rasterised glyph. `offset` is its bitmap's lower-left corner from the pen on the
  /// baseline (y up), `size` its bitmap's size; both in pixels.
  struct Glyph {
    float advance = 0;
    Vec2 offset{};
    Vec2 size{};
    int atlasX = 0, atlasY = 0;  ///< top-left of the bitmap in the atlas (rows down)
    bool drawn = false;          ///< has a bitmap in the atlas (a space has none)
  };
  struct LineMetrics {
    float ascender = 0;   ///< above the baseline
    float descender = 0;  ///< below it, as a positive distance
    float lineHeight = 0; ///< baseline to baseline
  };

  explicit FontLibrary(FontPaths paths = {});
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  /// Opens both faces once; the same answer on every later call.
  Result<void> Open();
  bool IsOpen() const;

  /// The glyph of `code` at `pixelSize`, rasterised on first use; the face's missing-glyph
  /// box for a code point it lacks; null when the fonts did not open.
  const Glyph* Find(char32_t code, int pixelSize, bool bold);
  LineMetrics Metrics(int pixelSize, bool bold);
  const std::shared_ptr<Image2D>& Atlas() const { return atlas_; }
  /// Rounds a size in reference pixels to the pixel size glyphs are rasterised at.
  static int PixelSize(float size);

 private:
  struct Impl;
  /// Opens on first use; afterwards only reads the kept answer (a failure is not copied).
  bool EnsureOpen();

  std::unique_ptr<Impl> impl_;
  std::shared_ptr<Image2D> atlas_;
};

}  // namespace tiedown
