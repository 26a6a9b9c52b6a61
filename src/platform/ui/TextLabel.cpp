/*
 * Draws a text as one textured quad per glyph, with an optional rim made of shifted copies.
 * Measuring brings the cached layout up to date, and drawing reuses it for each pass, rim first so
 * the letters cover it.
 */
#include "platform/ui/TextLabel.h"

#include <array>

#include "platform/ui/FontLibrary.h"

namespace tiedown {
namespace {

// The rim is the glyphs drawn at eight offsets around their place, behind the text.
constexpr float kDiagonal = 0.70710678f;
// Each direction has length 1, so the rim is equally wide on the diagonals: a width of 2 shifts by
// about 1.41 on each axis.
constexpr std::array<Vec2, 8> kOutlineDirections{
    Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1},
    Vec2{kDiagonal, kDiagonal}, Vec2{-kDiagonal, kDiagonal}, Vec2{kDiagonal, -kDiagonal}, Vec2{-kDiagonal, -kDiagonal}};

Color Tinted(Color c, Color tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; }

}  // namespace

const TextLayout& TextLabel::Measure(FontLibrary& fonts, const Rect& box) {
  layout_.Update(fonts, text_, Style(), box);
  return layout_;
}

void TextLabel::Draw(const UiDrawContext& context) {
  const TextLayout& layout = Measure(context.fonts, context.rect);
  if (layout.Glyphs().empty()) return;
  // The atlas size is read after measuring, since laying out new glyphs can make the atlas taller
  // and the texture coordinates divide by that height.
  const std::shared_ptr<const Image2D> atlas = context.fonts.Atlas();
  const float w = static_cast<float>(atlas->width), h = static_cast<float>(atlas->height);
  const Affine2D& m = context.toScreen;
  auto add = [&](Vec2 shift, Color c) {
    for (const TextLayout::PlacedGlyph& g : layout.Glyphs()) {
      Quad2D quad;
      // The shift comes before the screen transform, so the rim scales with the element.
      const Rect r{g.quad.min + shift, g.quad.max + shift};
      quad.corners = {m.Apply(r.min), m.Apply({r.max.x, r.min.y}), m.Apply(r.max), m.Apply({r.min.x, r.max.y})};
      quad.uvMin = {static_cast<float>(g.atlasX) / w, static_cast<float>(g.atlasY) / h};
      quad.uvMax = {static_cast<float>(g.atlasX + g.width) / w, static_cast<float>(g.atlasY + g.height) / h};
      quad.color = c;
      quad.image = atlas;
      context.list.Add(quad);
    }
  };
  if (outlineWidth > 0 && outlineColor.a > 0) {
    const Color rim = Tinted(outlineColor, context.tint);
    for (Vec2 d : kOutlineDirections) add(d * outlineWidth, rim);
  }
  add({}, Tinted(color, context.tint));
}

}  // namespace tiedown
