/*
 * Fits the reference shape into the target with one uniform scale, and maps pixels back through
 * that same rectangle.
 */
#include "platform/math/Letterbox.h"

#include <algorithm>

namespace tiedown {

Letterbox::Rect Letterbox::Viewport() const {
  if (reference.x <= 0 || reference.y <= 0 || target.x <= 0 || target.y <= 0) return {};
  // The tighter side decides: a 1920 x 1080 target with the default reference gives min(1.78,
  // 0.5625), so a 607.5 x 1080 view with bars 656.25 wide.
  const float scale = std::min(target.x / reference.x, target.y / reference.y);
  const float width = reference.x * scale, height = reference.y * scale;
  return {(target.x - width) * 0.5f, (target.y - height) * 0.5f, width, height};
}

Vec2 Letterbox::ToReference(Vec2 targetPixel) const {
  const Rect v = Viewport();
  if (v.width <= 0 || v.height <= 0) return {};
  const float fromBottom = target.y - targetPixel.y;
  return {(targetPixel.x - v.x) / v.width * reference.x, (fromBottom - v.y) / v.height * reference.y};
}

bool Letterbox::Contains(Vec2 p) const {
  return p.x >= 0 && p.y >= 0 && p.x <= reference.x && p.y <= reference.y;
}

}  // namespace tiedown
