#include "platform/ui/UiImage.h"

namespace tiedown {

void UiImage::Draw(const UiDrawContext& context) {
  Quad2D quad;
  const Rect& r = context.rect;
  quad.corners = {context.toScreen.Apply(r.min), context.toScreen.Apply({r.max.x, r.min.y}),
                  context.toScreen.Apply(r.max), context.toScreen.Apply({r.min.x, r.max.y})};
  quad.color = {color.r * context.tint.r, color.g * context.tint.g, color.b * context.tint.b, color.a * context.tint.a};
  if (picture) quad.image = picture->Image();
  context.list.Add(quad);
}

}  // namespace tiedown
