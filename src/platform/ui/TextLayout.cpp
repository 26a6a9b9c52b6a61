/*
 * Turns UTF-8 text into positioned glyph quads inside a box, with line breaks and alignment. An
 * update compares its input with the last one and either returns, moves the existing quads or
 * rebuilds. A rebuild decodes the text, breaks it into lines by measured advances, then places the
 * glyphs once the number of lines is known.
 */
#include "platform/ui/TextLayout.h"

namespace tiedown {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// UTF-8 to code points; a byte that starts no valid sequence becomes U+FFFD and is skipped.
void Decode(std::string_view text, std::vector<char32_t>& out) {
  out.clear();
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = s[i];
    // The lead byte's high bits tell how many bytes follow, with -1 for a byte that cannot start a
    // sequence. For E2 82 AC two follow, and the code grows from 0x2 to 0x82 to 0x20AC.
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    char32_t code = extra == 0 ? b : extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
    // A sequence cut off by the end of the text is rejected here, before any read past it; E2 82
    // at the end becomes two replacement characters.
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < n;
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned char c = s[i + static_cast<std::size_t>(k)];
      if ((c >> 6) != 0x2) ok = false;
      else code = (code << 6) | (c & 0x3Fu);
    }
    if (ok && extra > 0) {
      // Overlong forms, surrogates and values past U+10FFFF are not characters.
      static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
      // C0 80, for example, decodes to 0, below the 0x80 that a two-byte form must reach.
      if (code < kMinimum[extra] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) ok = false;
    }
    if (!ok) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    out.push_back(code);
    i += static_cast<std::size_t>(extra) + 1;
  }
}

}  // namespace

void TextLayout::Update(FontLibrary& fonts, std::string_view text, const Style& style, const Rect& box) {
  // Only the box's size affects breaks and offsets within it, so a box that merely moved keeps its
  // layout and takes the cheap path below.
  if (!built_ || text != text_ || !(style == style_) || !(box.Size() == box_.Size()))
    return Build(fonts, text, style, box);
  const Vec2 shift = box.min - box_.min;
  if (shift == Vec2{}) return;
  box_ = box;
  for (PlacedGlyph& g : glyphs_) g.quad = {g.quad.min + shift, g.quad.max + shift};
  for (Line& line : lines_) line.origin = line.origin + shift;
}

void TextLayout::Build(FontLibrary& fonts, std::string_view text, const Style& style, const Rect& box) {
  text_.assign(text);
  style_ = style;
  box_ = box;
  built_ = true;
  glyphs_.clear();
  lines_.clear();
  size_ = {};
  lineHeight_ = 0;
  // The input is already recorded, so if the fonts fail to open, the same text stays empty without
  // another build.
  if (!fonts.IsOpen() && !fonts.Open()) return;

  const int pixels = FontLibrary::PixelSize(style.size);
  // Glyphs are rasterised at whole pixel sizes and drawn at the size asked for.
  const float scale = style.size > 0 ? style.size / static_cast<float>(pixels) : 0;
  const FontLibrary::LineMetrics metrics = fonts.Metrics(pixels, style.bold);
  const float ascender = metrics.ascender * scale, descender = metrics.descender * scale;
  lineHeight_ = metrics.lineHeight * scale * style.lineSpacing;
  Decode(text, codes_);
  if (codes_.empty()) return;

  auto advance = [&](char32_t code) {
    const FontLibrary::Glyph* g = fonts.Find(code, pixels, style.bold);
    return g ? g->advance * scale : 0.0f;
  };
  // The width of [begin, end) without its trailing spaces, which never count for alignment.
  auto widthOf = [&](std::size_t begin, std::size_t end) {
    while (end > begin && codes_[end - 1] == U' ') --end;
    float w = 0;
    for (std::size_t i = begin; i < end; ++i) w += advance(codes_[i]);
    return w;
  };

  // Lines as ranges of code points: first the breaks, then the places.
  const float limit = box.Width();
  const std::size_t n = codes_.size();
  // The end itself is a valid start, so a text ending in a newline gets a last empty line.
  for (std::size_t i = 0; i <= n;) {
    const std::size_t start = i;
    std::size_t lastSpace = n;
    float width = 0;
    for (std::size_t j = start;; ++j) {
      if (j == n || codes_[j] == U'\n') {
        lines_.push_back({start, j - start, widthOf(start, j), {}});
        i = j + 1;
        break;
      }
      const float a = advance(codes_[j]);
      // A space never causes a break, so it may hang past the edge. Requiring j > start puts at
      // least one character on a line, which keeps the loop moving even in a box narrower than a
      // glyph. With advances of 10 and a limit of 45, "ab cd" overflows at d and breaks at the
      // space.
      if (style.wrap && j > start && codes_[j] != U' ' && width + a > limit) {
        // Back to the last space of the line when there is one; a lone long word breaks here.
        const std::size_t end = lastSpace != n ? lastSpace : j;
        lines_.push_back({start, end - start, widthOf(start, end), {}});
        // The space at the break belongs to neither line.
        i = lastSpace != n ? lastSpace + 1 : j;
        break;
      }
      if (codes_[j] == U' ') lastSpace = j;
      width += a;
    }
  }

  const int h = HorizontalPlace(style.alignment), v = VerticalPlace(style.alignment);
  const float blockHeight = static_cast<float>(lines_.size() - 1) * lineHeight_ + ascender + descender;
  const float top = v == 0 ? box.max.y : v == 1 ? box.Center().y + blockHeight * 0.5f : box.min.y + blockHeight;
  for (std::size_t k = 0; k < lines_.size(); ++k) {
    Line& line = lines_[k];
    const float x = h == 0 ? box.min.x : h == 1 ? box.Center().x - line.width * 0.5f : box.max.x - line.width;
    // With y up, the first baseline lies one ascender below the top and later ones step down.
    line.origin = {x, top - ascender - static_cast<float>(k) * lineHeight_};
    size_.x = line.width > size_.x ? line.width : size_.x;
    // Code-point ranges become glyph ranges from here on.
    const std::size_t first = line.firstGlyph, count = line.glyphCount;
    line.firstGlyph = glyphs_.size();
    Vec2 pen = line.origin;
    for (std::size_t i = first; i < first + count; ++i) {
      const FontLibrary::Glyph* g = fonts.Find(codes_[i], pixels, style.bold);
      if (!g) continue;
      if (g->drawn) {
        const Vec2 min = pen + g->offset * scale;
        // The quad is scaled, but the stored width and height stay in atlas pixels, as texture
        // coordinates need them.
        glyphs_.push_back({Rect{min, min + g->size * scale}, g->atlasX, g->atlasY, static_cast<int>(g->size.x),
                           static_cast<int>(g->size.y)});
      }
      pen.x += g->advance * scale;
    }
    // Can be fewer than the line's code points, since a space moves the pen without adding a quad.
    line.glyphCount = glyphs_.size() - line.firstGlyph;
  }
  size_.y = blockHeight;
}

}  // namespace tiedown
