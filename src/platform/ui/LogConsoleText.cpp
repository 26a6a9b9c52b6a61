/*
 * Draws a window of rows onto the log history, kept as a distance back from the newest line. Every
 * query and scroll first settles that distance against the lines written since the last look, so
 * the window follows the newest line at zero and otherwise stays on the lines being read. Drawing
 * then lays out one line per row and emits a quad per glyph.
 */
#include "platform/ui/internal/LogConsoleText.h"

#include <algorithm>

#include "platform/log/LogHistory.h"
#include "platform/scene/Scene.h"
#include "platform/ui/FontLibrary.h"

namespace tiedown {
namespace {

Color Tinted(Color c, Color tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; }

}  // namespace

const LogHistory* LogConsoleText::History() const { return GetScene().GetServices().Find<LogHistory>(); }

void LogConsoleText::Settle() {
  const LogHistory* history = History();
  if (!history) {
    back_ = 0;
    return;
  }
  const std::uint64_t written = history->Written();
  // Scrolled back 5 lines with 3 new ones written, the distance becomes 8 and the same lines stay
  // in view. Capping the step at the capacity keeps it small enough for an int, however many lines
  // were written.
  if (back_ > 0) back_ += static_cast<int>(std::min<std::uint64_t>(written - seen_, history->Capacity()));
  seen_ = written;
  const int pageRows = std::max(rows, 1);
  // The oldest page stays full: 100 lines held and 20 rows allow at most 80 back.
  const int furthest = std::max(0, static_cast<int>(history->Size()) - pageRows);
  back_ = std::clamp(back_, 0, furthest);
}

void LogConsoleText::ScrollBy(int lines) {
  // New lines must be counted at the old position first. Otherwise a scroll from 0 to 19 would
  // make the second settle add them to the 19. That second call then clamps the result.
  Settle();
  back_ += lines;
  Settle();
}

int LogConsoleText::LinesBack() {
  Settle();
  return back_;
}

std::size_t LogConsoleText::ShownCount() {
  Settle();
  const LogHistory* history = History();
  if (!history) return 0;
  return std::min<std::size_t>(static_cast<std::size_t>(std::max(rows, 0)), history->Size() - back_);
}

std::size_t LogConsoleText::FirstShown() {
  const std::size_t count = ShownCount();
  const LogHistory* history = History();
  return history ? history->Size() - static_cast<std::size_t>(back_) - count : 0;
}

void LogConsoleText::Draw(const UiDrawContext& context) {
  const std::size_t first = FirstShown(), count = ShownCount();
  // This also covers a missing history, which the next line dereferences.
  if (count == 0) return;
  const LogHistory& history = *History();
  if (layouts_.size() < count) layouts_.resize(count);
  const float rowHeight = context.rect.Height() / static_cast<float>(std::max(rows, 1));
  const TextLayout::Style style{size, false, TextAlignment::Left, false, 1};
  const std::shared_ptr<const Image2D> atlas = context.fonts.Atlas();
  const float w = static_cast<float>(atlas->width), h = static_cast<float>(atlas->height);
  const Affine2D& m = context.toScreen;
  for (std::size_t row = 0; row < count; ++row) {
    const LogHistory::Line& line = history.At(first + row);
    const float top = context.rect.max.y - rowHeight * static_cast<float>(row);
    const Rect box{{context.rect.min.x, top - rowHeight}, {context.rect.max.x, top}};
    // Each row keeps its layout between draws, so a row whose text has not changed is not laid out
    // again.
    TextLayout& layout = layouts_[row];
    layout.Update(context.fonts, line.text, style, box);
    Color colour = infoColor;
    switch (line.level) {
      case LogLevel::Debug: colour = debugColor; break;
      case LogLevel::Info: colour = infoColor; break;
      case LogLevel::Warning: colour = warningColor; break;
      case LogLevel::Error: colour = errorColor; break;
    }
    colour = Tinted(colour, context.tint);
    for (const TextLayout::PlacedGlyph& g : layout.Glyphs()) {
      // Lines do not wrap, so a glyph that would cross the right edge is left out whole.
      if (g.quad.max.x > box.max.x) continue;
      Quad2D quad;
      const Rect& r = g.quad;
      quad.corners = {m.Apply(r.min), m.Apply({r.max.x, r.min.y}), m.Apply(r.max), m.Apply({r.min.x, r.max.y})};
      quad.uvMin = {static_cast<float>(g.atlasX) / w, static_cast<float>(g.atlasY) / h};
      quad.uvMax = {static_cast<float>(g.atlasX + g.width) / w, static_cast<float>(g.atlasY + g.height) / h};
      quad.color = colour;
      quad.image = atlas;
      context.list.Add(quad);
    }
  }
}

}  // namespace tiedown
