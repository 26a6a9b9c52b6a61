#pragma once

#include "platform/base/Ref.h"
#include "platform/scene/Behaviour.h"

namespace tiedown {

class LogConsoleText;
class SceneObject;
class UiButton;

/// The in-game log console: an overlay (`view`) of the recent log lines (`text`) that a
/// tester opens from the debug panel, pages through with `olderButton` and `newerButton` and
/// closes with `closeButton`. It sits on an object of its own that stays active, so the panel
/// finds it with an active-only search; the view is closed until `Show`. Any reference may be
/// left empty: that part is simply missing.
class LogConsole final : public Behaviour {
 public:
  Ref<SceneObject> view;
  Ref<LogConsoleText> text;
  Ref<UiButton> closeButton;
  Ref<UiButton> olderButton;
  Ref<UiButton> newerButton;

  /// Opens the view on the newest lines.
  void Show();
  void Hide();
  bool IsShown() const;
  /// One page (the rows less one, so a line of context stays) older or newer.
  void PageOlder() { Page(+1); }
  void PageNewer() { Page(-1); }

  void HandleCreate() override;
  void HandleDestroy() override;

 private:
  void Page(int direction);
};

}  // namespace tiedown
