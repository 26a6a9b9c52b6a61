/*
 * Turns code points into glyph bitmaps packed in one growing image, and remembers each result so
 * that a glyph is loaded once per size and weight. A look-up goes through the lazy open, clamps
 * the size and tries its cache; only a miss sets the face's size and asks FreeType. The faces,
 * both caches and the packing position live in the private struct, while the image is shared with
 * whoever draws. Nothing here locks, so calls must not overlap across threads.
 */
#include "platform/ui/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace tiedown {
namespace {

// Space around each bitmap in the atlas, so a filtered sample never reads a neighbour.
constexpr int kPadding = 2;

// A clamped size needs 10 bits and a code point 21, so the fields never overlap: bold 'A' at 16
// pixels gives 0x0001001000000041.
std::uint64_t GlyphKey(char32_t code, int pixelSize, bool bold) {
  return (static_cast<std::uint64_t>(bold) << 48) | (static_cast<std::uint64_t>(pixelSize) << 32) | code;
}

}  // namespace

struct FontLibrary::Impl {
  FontPaths paths;
  FT_Library library = nullptr;
  FT_Face faces[2] = {nullptr, nullptr};
  int faceSize[2] = {0, 0};
  std::optional<Result<void>> opened;
  std::unordered_map<std::uint64_t, Glyph> glyphs;
  std::unordered_map<std::uint64_t, LineMetrics> metrics;
  // Shelf packing: bitmaps fill a row left to right; a new shelf starts below the tallest.
  int shelfX = kPadding, shelfY = kPadding, shelfHeight = 0;
  bool atlasFull = false;

  // Faces go before the library, because FreeType frees any remaining faces with it and releasing
  // one afterwards would touch freed memory. The null checks cover an open that failed halfway.
  ~Impl() {
    for (FT_Face face : faces)
      if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }

  // FreeType keeps a current size in each face, so the size is set only when it differs from the
  // last one used. The faces must be open already; the callers check that first.
  FT_Face Sized(int pixelSize, bool bold) {
    const int i = bold ? 1 : 0;
    if (faceSize[i] != pixelSize) {
      FT_Set_Pixel_Sizes(faces[i], 0, static_cast<FT_UInt>(pixelSize));
      faceSize[i] = pixelSize;
    }
    return faces[i];
  }
};

FontLibrary::FontLibrary(FontPaths paths)
    : impl_(std::make_unique<Impl>()), atlas_(std::make_shared<Image2D>()) {
  impl_->paths = std::move(paths);
  atlas_->format = Image2D::Format::Alpha8;
}

FontLibrary::~FontLibrary() = default;

Result<void> FontLibrary::Open() {
  Impl& m = *impl_;
  // A failure is kept as well, so fonts installed later are not noticed by this object.
  if (m.opened) return *m.opened;
  auto fail = [&](std::string why) -> Result<void> {
    m.opened = Result<void>(Error{std::move(why)});
    return *m.opened;
  };
  if (FT_Init_FreeType(&m.library) != 0) return fail("FreeType did not start");
  const std::filesystem::path* files[2] = {&m.paths.regular, &m.paths.bold};
  for (int i = 0; i < 2; ++i)
    if (FT_New_Face(m.library, files[i]->c_str(), 0, &m.faces[i]) != 0) {
      m.faces[i] = nullptr;
      return fail("cannot read the font " + files[i]->string() + " (install fonts-dejavu-core)");
    }
  // The width keeps this value for good; only the height grows later.
  atlas_->width = atlas_->height = kInitialAtlasSize;
  atlas_->pixels.assign(static_cast<std::size_t>(kInitialAtlasSize) * kInitialAtlasSize, 0);
  ++atlas_->version;
  m.opened = Result<void>();
  return *m.opened;
}

bool FontLibrary::IsOpen() const { return impl_->opened && impl_->opened->Ok(); }

bool FontLibrary::EnsureOpen() {
  if (!impl_->opened) (void)Open();
  return impl_->opened->Ok();
}

// The limits are tested before rounding, so even infinity never reaches the conversion: 12.5 gives
// 13, 3 gives 4 and 600 gives 512.
int FontLibrary::PixelSize(float size) {
  if (!(size >= static_cast<float>(kMinPixelSize))) return kMinPixelSize;  // NaN too
  if (size >= static_cast<float>(kMaxPixelSize)) return kMaxPixelSize;
  return static_cast<int>(std::lround(size));
}

FontLibrary::LineMetrics FontLibrary::Metrics(int pixelSize, bool bold) {
  if (!EnsureOpen()) return {};
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  const std::uint64_t key = GlyphKey(0, pixelSize, bold);
  if (auto it = impl_->metrics.find(key); it != impl_->metrics.end()) return it->second;
  const FT_Size_Metrics& s = impl_->Sized(pixelSize, bold)->size->metrics;
  // FreeType counts in 64ths of a pixel, with the descender negative below the baseline: 960
  // becomes 15 and -256 becomes 4.
  const LineMetrics metrics{static_cast<float>(s.ascender) / 64.0f, static_cast<float>(-s.descender) / 64.0f,
                            static_cast<float>(s.height) / 64.0f};
  return impl_->metrics.emplace(key, metrics).first->second;
}

// The pointer stays valid for the library's life: entries are never erased, and an unordered_map
// does not move its elements when it rehashes.
const FontLibrary::Glyph* FontLibrary::Find(char32_t code, int pixelSize, bool bold) {
  if (!EnsureOpen()) return nullptr;
  Impl& m = *impl_;
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  const std::uint64_t key = GlyphKey(code, pixelSize, bold);
  if (auto it = m.glyphs.find(key); it != m.glyphs.end()) return &it->second;

  Glyph glyph;
  FT_Face face = m.Sized(pixelSize, bold);
  // When loading fails, the empty glyph is cached too: no advance, nothing drawn and no second
  // attempt.
  if (FT_Load_Char(face, code, FT_LOAD_RENDER) == 0) {
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
    glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;
    // FreeType gives the top edge above the baseline, so the height is taken off: a top of 12 and
    // a height of 15 put the lower edge at -3.
    glyph.offset = {static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top - h)};
    glyph.size = {static_cast<float>(w), static_cast<float>(h)};
    if (w > 0 && h > 0 && !m.atlasFull) {
      // A bitmap 30 wide at x 1000 would need 1032 of 1024 columns, so it opens a new shelf; below
      // a shelf at y 2 whose tallest bitmap is 20, that is y 24.
      if (m.shelfX + w + kPadding > atlas_->width) {
        m.shelfX = kPadding;
        m.shelfY += m.shelfHeight + kPadding;
        m.shelfHeight = 0;
      }
      // Taller rows go below: the atlas doubles downwards, so earlier places stay valid.
      while (m.shelfY + h + kPadding > atlas_->height && atlas_->height < kMaxAtlasSize) {
        atlas_->height *= 2;
        // Pixels are stored row after row at a fixed width, so this only appends blank rows.
        atlas_->pixels.resize(static_cast<std::size_t>(atlas_->width) * static_cast<std::size_t>(atlas_->height), 0);
      }
      if (m.shelfY + h + kPadding > atlas_->height || w + 2 * kPadding > atlas_->width) {
        // Never cleared: new glyphs keep their advance and size for layout but get no bitmap,
        // while those already packed still draw.
        m.atlasFull = true;
      } else {
        // FreeType's rows can be longer than the bitmap is wide, so each row is found by the pitch
        // and copied on its own.
        for (int row = 0; row < h; ++row)
          std::memcpy(&atlas_->pixels[static_cast<std::size_t>(m.shelfY + row) * static_cast<std::size_t>(atlas_->width) +
                                      static_cast<std::size_t>(m.shelfX)],
                      bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch, static_cast<std::size_t>(w));
        glyph.atlasX = m.shelfX;
        glyph.atlasY = m.shelfY;
        glyph.drawn = true;
        m.shelfX += w + kPadding;
        m.shelfHeight = std::max(m.shelfHeight, h);
        ++atlas_->version;
      }
    }
  }
  return &m.glyphs.emplace(key, glyph).first->second;
}

}  // namespace tiedown
