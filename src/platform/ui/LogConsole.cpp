/*
 * Opens, closes and pages an overlay of log lines by wiring three optional buttons to its own
 * methods. Listeners are added on creation under this object's address and removed by it on
 * destruction, and scrolling is left to the text.
 */
#include "platform/ui/LogConsole.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/ui/internal/LogConsoleText.h"
#include "platform/ui/UiButton.h"

namespace tiedown {

void LogConsole::HandleCreate() {
  if (view) view->SetActive(false);
  if (closeButton) closeButton->Clicks().Add(this, [this] { Hide(); });
  if (olderButton) olderButton->Clicks().Add(this, [this] { PageOlder(); });
  if (newerButton) newerButton->Clicks().Add(this, [this] { PageNewer(); });
}

void LogConsole::HandleDestroy() {
  // The buttons may outlive the console; a click must not reach it once it is gone.
  for (Ref<UiButton>* button : {&closeButton, &olderButton, &newerButton})
    if (*button) (*button)->Clicks().Remove(this);
}

void LogConsole::Show() {
  if (text) text->ScrollToNewest();
  if (view) view->SetActive(true);
}

void LogConsole::Hide() {
  if (view) view->SetActive(false);
}

bool LogConsole::IsShown() const { return view && view->IsActiveSelf(); }

void LogConsole::Page(int direction) {
  // Positive means older. With 20 rows a page moves 19 lines; with one row or none it still moves
  // one.
  if (text) text->ScrollBy(direction * std::max(text->rows - 1, 1));
}

}  // namespace tiedown
