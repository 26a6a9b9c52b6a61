#include "platform/ui/TextLayout.h"

namespace tiedown {

void TextLayout::Build(FontLibrary&, std::string_view text, const Style& style, const Rect& box) {
  text_.assign(text);
  style_ = style;
  box_ = box;
  built_ = true;
  glyphs_.clear();
  lines_.clear();
  size_ = {};
}

}  // namespace tiedown
