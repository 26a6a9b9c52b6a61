#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Rect.h"
#include "platform/math/Vec2.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/TextAlignment.h"

namespace tiedown {

/// Lines and glyph places of one text in a box: breaks at "\n", wraps at spaces when a line
/// would pass the box's width (a word wider than the box alone breaks between letters), and
/// aligns lines and the block as `alignment` says. A text that does not fit the box's height
/// runs over it, as the alignment pushes it; nothing is cut.
///
/// Kept by the label and rebuilt only when its inputs change, so a steady frame reuses the
/// glyph list without allocating.
class TextLayout {
 public:
  struct Style {
    float size = 48;
    bool bold = false;
    TextAlignment alignment = TextAlignment::Center;
    bool wrap = true;
    /// Multiplies the font's line height.
    float lineSpacing = 1;
    bool operator==(const Style&) const = default;
  };
  /// One glyph's quad in the box's space, and its bitmap's place in the atlas (pixels).
  struct PlacedGlyph {
    Rect quad;
    int atlasX = 0, atlasY = 0, width = 0, height = 0;
  };
  struct Line {
    std::size_t firstGlyph = 0, glyphCount = 0;
    float width = 0;
    /// The line's left end on its baseline, in the box's space.
    Vec2 origin{};
  };

  /// Lays `text` (UTF-8; a malformed byte counts as U+FFFD) out in `box`. Without fonts
  /// there are no lines.
  void Build(FontLibrary& fonts, std::string_view text, const Style& style, const Rect& box);
  /// Builds only when the text, the style or the box's size changed since the last build; a
  /// box that only moved moves the glyphs with it (a window sliding in lays nothing out).
  void Update(FontLibrary& fonts, std::string_view text, const Style& style, const Rect& box);

  const std::vector<PlacedGlyph>& Glyphs() const { return glyphs_; }
  const std::vector<Line>& Lines() const { return lines_; }
  /// The widest line's width (trailing spaces left out) and the block's height, from the
  /// first line's ascender to the last one's descender.
  Vec2 Size() const { return size_; }
  float LineHeight() const { return lineHeight_; }

 private:
  std::string text_;
  Style style_;
  Rect box_;
  bool built_ = false;
  std::vector<char32_t> codes_;
  std::vector<PlacedGlyph> glyphs_;
  std::vector<Line> lines_;
  Vec2 size_{};
  float lineHeight_ = 0;
};

}  // namespace tiedown
