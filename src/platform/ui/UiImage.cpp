/*
 * Turns one image element into quads on the context's draw list: a single quad, or up to nine when
 * the picture has slice borders or the plain colour has rounded corners. Draw multiplies its
 * colour by the ancestors' tint and picks the way; AddSliced cuts the rectangle into parts, and
 * AddQuad maps each part to the screen and adds it.
 */
#include "platform/ui/UiImage.h"

#include <array>

namespace tiedown {
namespace {

void AddQuad(const UiDrawContext& context, const Rect& r, Vec2 uvMin, Vec2 uvMax, Color color,
             const std::shared_ptr<const Image2D>& image) {
  // Sliced parts without area end here, such as the outer columns when the left and right borders
  // are 0.
  if (r.Width() <= 0 || r.Height() <= 0) return;
  Quad2D quad;
  const Affine2D& m = context.toScreen;
  quad.corners = {m.Apply(r.min), m.Apply({r.max.x, r.min.y}), m.Apply(r.max), m.Apply({r.min.x, r.max.y})};
  quad.uvMin = uvMin;
  quad.uvMax = uvMax;
  quad.color = color;
  quad.image = image;
  context.list.Add(quad);
}

// Nine parts: `b` are the borders in the image's pixels, `scale` their size on screen per pixel.
void AddSliced(const UiDrawContext& context, const Rect& r, const SliceBorders& b, float scale, Color color,
               const std::shared_ptr<const Image2D>& image) {
  const float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
  float left = b.left * scale, right = b.right * scale, bottom = b.bottom * scale, top = b.top * scale;
  // A rectangle narrower than its borders shrinks them in proportion, so they never cross.
  if (left + right > r.Width() && left + right > 0) {
    // Borders of 40 and 40 in a width of 40 give k = 0.5: each becomes 20 and the middle column
    // has no width. The texture coordinates below are not shrunk, so corners are squeezed, not
    // cut.
    const float k = r.Width() / (left + right);
    left *= k;
    right *= k;
  }
  if (bottom + top > r.Height() && bottom + top > 0) {
    const float k = r.Height() / (bottom + top);
    bottom *= k;
    top *= k;
  }
  const std::array<float, 4> xs{r.min.x, r.min.x + left, r.max.x - right, r.max.x};
  const std::array<float, 4> ys{r.min.y, r.min.y + bottom, r.max.y - top, r.max.y};
  const std::array<float, 4> us{0, b.left / w, 1 - b.right / w, 1};
  // Rows run down the image, y up the screen: the bottom edge is v = 1.
  const std::array<float, 4> vs{1, 1 - b.bottom / h, b.top / h, 0};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      AddQuad(context, Rect{{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}}, {us[i], vs[j + 1]}, {us[i + 1], vs[j]}, color, image);
}

}  // namespace

void UiImage::Draw(const UiDrawContext& context) {
  const Color tinted{color.r * context.tint.r, color.g * context.tint.g, color.b * context.tint.b,
                     color.a * context.tint.a};
  const Rect& r = context.rect;
  if (!picture) {
    if (cornerRadius > 0) {
      const float m = context.roundedMaskRadius;
      // The scale brings the mask's corner to `cornerRadius`: a radius of 24 with a mask radius of
      // 48 would give 0.5.
      AddSliced(context, r, SliceBorders{m, m, m, m}, cornerRadius / m, tinted, context.roundedMask);
    } else {
      AddQuad(context, r, {0, 0}, {1, 1}, tinted, nullptr);
    }
    return;
  }
  const auto& image = picture->Image();
  if (image->width <= 0 || image->height <= 0) return;
  if (slice.Any()) return AddSliced(context, r, slice, sliceScale, tinted, image);
  Rect shown = r;
  if (preserveAspect && r.Width() > 0 && r.Height() > 0) {
    const float aspect = static_cast<float>(image->width) / static_cast<float>(image->height);
    const Vec2 c = r.Center();
    Vec2 half{r.Width() * 0.5f, r.Height() * 0.5f};
    // A square picture in a 200 x 100 rectangle: 2 > 1, so half.x = 50 and it shows at 100 x 100.
    // UiSystem still tests the pointer against the whole rectangle.
    if (r.Width() / r.Height() > aspect) half.x = half.y * aspect;
    else half.y = half.x / aspect;
    shown = Rect{c - half, c + half};
  }
  AddQuad(context, shown, {0, 0}, {1, 1}, tinted, image);
}

}  // namespace tiedown
