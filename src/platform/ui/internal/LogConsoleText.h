#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiGraphic.h"

namespace tiedown {

class ComponentRegistry;
class LogHistory;

/// The lines of the log console: the newest lines of the scene's `LogHistory` (a service;
/// without one it draws nothing), one a row, `rows` rows filling the rectangle from the top,
/// each in its level's colour; a line longer than the row is cut at its right edge.
///
/// It follows the newest line until scrolled back; scrolled back, it stays on the same lines
/// while new ones arrive (until the ring drops them). It does not take the pointer.
class LogConsoleText final : public UiGraphic {
 public:
  LogConsoleText() { takesPointer = false; }

  int rows = 40;
  float size = 32;
  Color debugColor{0.62f, 0.62f, 0.66f, 1};
  Color infoColor{0.93f, 0.93f, 0.95f, 1};
  Color warningColor{1.0f, 0.8f, 0.25f, 1};
  Color errorColor{1.0f, 0.42f, 0.36f, 1};

  /// Moves `lines` towards older lines (negative: newer), kept between the newest page and
  /// the oldest.
  void ScrollBy(int lines);
  void ScrollToNewest() { back_ = 0; }
  /// Lines between the newest one and the bottom row (0: following the newest).
  int LinesBack();
  /// The history index shown in the top row, and how many rows show a line.
  std::size_t FirstShown();
  std::size_t ShownCount();

  void Draw(const UiDrawContext& context) override;

 private:
  const LogHistory* History() const;
  /// Keeps the view on its lines while new ones arrive, and inside the history.
  void Settle();

  int back_ = 0;
  std::uint64_t seen_ = 0;
  std::vector<TextLayout> layouts_;
};

}  // namespace tiedown
