#pragma once

#include <string>

#include "platform/math/Color.h"
#include "platform/ui/TextAlignment.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiGraphic.h"

namespace tiedown {

class ComponentRegistry;

/// A text in the element's rectangle: DejaVu Sans at `size` reference pixels (bold with
/// `bold`), coloured by `color`, placed by `alignment`, wrapped at the rectangle's width with
/// `wrap`. `outlineWidth` (reference pixels) draws an `outlineColor` rim behind the letters,
/// so a white text reads over the scene. A label does not take the pointer unless asked.
class TextLabel final : public UiGraphic {
 public:
  TextLabel() { takesPointer = false; }

  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  float size = 48;
  bool bold = false;
  TextAlignment alignment = TextAlignment::Center;
  bool wrap = true;
  float lineSpacing = 1;
  Color outlineColor{0, 0, 0, 0.4f};
  float outlineWidth = 0;

  void Draw(const UiDrawContext& context) override;
  /// The layout of the last draw (or of an explicit `Measure`).
  const TextLayout& Layout() const { return layout_; }
  /// Lays the text out in `box` now, as the next draw would.
  const TextLayout& Measure(FontLibrary& fonts, const Rect& box);

 private:
  friend void RegisterUiWidgetComponents(ComponentRegistry& registry);
  TextLayout::Style Style() const { return {size, bold, alignment, wrap, lineSpacing}; }

  std::string text_;
  TextLayout layout_;
};

}  // namespace tiedown
