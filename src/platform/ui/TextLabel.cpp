#include "platform/ui/TextLabel.h"

namespace tiedown {

const TextLayout& TextLabel::Measure(FontLibrary& fonts, const Rect& box) {
  if (!layout_.Matches(text_, Style(), box)) layout_.Build(fonts, text_, Style(), box);
  return layout_;
}

void TextLabel::Draw(const UiDrawContext& context) { Measure(context.fonts, context.rect); }

}  // namespace tiedown
