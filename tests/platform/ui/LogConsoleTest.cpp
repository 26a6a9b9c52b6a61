#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "UiWorld.h"
#include "platform/log/LogHistory.h"
#include "platform/ui/LogConsole.h"
#include "platform/ui/internal/LogConsoleText.h"
#include "platform/ui/UiButton.h"

namespace tiedown {
namespace {

// A console as the game scene has it: an active host, a closed full-screen view with the
// lines and a close button, over a log history of 30 lines.
struct ConsoleWorld : test::UiWorld {
  LogHistory history{30};
  LogConsole* console = nullptr;
  LogConsoleText* text = nullptr;
  UiButton* close = nullptr;

  ConsoleWorld() {
    world.services().log.AddSink(history);
    world.services().Provide<LogHistory>(&history);
    UIRect& host = Box("Console", {0, 0}, {1080, 1920});
    console = &host.GetSceneObject().AddComponent<LogConsole>();
    UIRect& view = Box("View", {0, 0}, {1080, 1920}, &host);
    text = &Box("Lines", {0, 200}, {1080, 1500}, &view).GetSceneObject().AddComponent<LogConsoleText>();
    text->rows = 10;
    close = &Panel("Close", {900, 1800}, {100, 100}, &view).GetSceneObject().AddComponent<UiButton>();
    console->view = view.GetSceneObject().SelfRef();
    console->text = RefTo(*text);
    console->closeButton = RefTo(*close);
    world.Start();
  }
  ~ConsoleWorld() { world.services().log.RemoveSink(history); }
  void Write(int from, int to) {
    for (int i = from; i < to; ++i) world.services().log.Info("line " + std::to_string(i));
  }
  int QuadsOf(Color c) const {
    const auto quads = ui.DrawList().Quads();
    return static_cast<int>(std::count_if(quads.begin(), quads.end(), [&](const Quad2D& q) {
      return q.color.r == c.r && q.color.g == c.g && q.color.b == c.b && q.color.a == c.a;
    }));
  }
  std::string TopLine() { return history.At(text->FirstShown()).text; }
};

// Paging by a page less one line; clamped at both ends; scrolled back, it stays on its lines
// while new ones come; at the newest, it follows them.
TEST(LogConsoleTest, PagesThroughTheHistoryAndFollowsTheNewestOnlyAtTheEnd) {
  ConsoleWorld c;
  c.Write(0, 25);
  c.console->Show();
  EXPECT_EQ(c.TopLine(), "line 15");
  EXPECT_EQ(c.text->ShownCount(), 10u);
  c.console->PageOlder();
  EXPECT_EQ(c.TopLine(), "line 6");
  c.console->PageOlder();
  EXPECT_EQ(c.TopLine(), "line 0") << "not past the oldest";
  c.Write(25, 28);
  EXPECT_EQ(c.TopLine(), "line 0") << "scrolled back, the view keeps its lines";
  c.Write(28, 35);
  EXPECT_EQ(c.TopLine(), "line 5") << "until the ring drops them";
  c.console->PageNewer();
  c.console->PageNewer();
  c.console->PageNewer();
  EXPECT_EQ(c.TopLine(), "line 25") << "not past the newest";
  c.Write(35, 37);
  EXPECT_EQ(c.TopLine(), "line 27") << "at the newest, it follows";
  c.console->PageOlder();
  c.console->Hide();
  c.console->Show();
  EXPECT_EQ(c.text->LinesBack(), 0) << "it opens on the newest lines";
}

// Closed it draws nothing; open, each line is in its level's colour; the close button closes it.
TEST(LogConsoleTest, DrawsLinesInTheirLevelsColoursOnlyWhileShownAndClosesByItsButton) {
  ConsoleWorld c;
  Log& log = c.world.services().log;
  log.Info("all is well");
  log.Warning("careful");
  log.Error("broken");
  c.Frame();
  EXPECT_FALSE(c.console->IsShown());
  EXPECT_EQ(c.QuadsOf(c.text->warningColor), 0);
  c.console->Show();
  c.Frame();
  EXPECT_EQ(c.QuadsOf(c.text->infoColor), 9) << "\"all is well\" less its spaces";
  EXPECT_EQ(c.QuadsOf(c.text->warningColor), 7);
  EXPECT_EQ(c.QuadsOf(c.text->errorColor), 6);
  c.Tap({950, 1850});
  EXPECT_FALSE(c.console->IsShown());
  c.Frame();
  EXPECT_EQ(c.QuadsOf(c.text->errorColor), 0);
}

}  // namespace
}  // namespace tiedown
