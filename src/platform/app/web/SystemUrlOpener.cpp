#include "platform/app/SystemUrlOpener.h"

#include <emscripten/emscripten.h>

#include "platform/app/internal/WebAddress.h"
#include "platform/log/Log.h"

namespace tiedown {
namespace {

// The page's own window.open: the address is one string argument, never markup or script.
// A blocked pop-up is said, since the player otherwise sees nothing happen.
EM_JS(int, OpenInNewTab, (const char* url), {
  const opened = window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
  // With noopener the browser hands back null even when the tab opened; only a throw or a
  // blocked pop-up (reported by some browsers as a closed window) is a failure.
  return (opened && opened.closed) ? 0 : 1;
});

/// Opens each checked address in a new tab of the browser the game runs in.
class NewTabUrlOpener final : public IUrlOpener {
 public:
  explicit NewTabUrlOpener(Log& log) : log_(log) {}

  void Open(const std::string& url) override {
    if (auto checked = CheckWebAddress(url); !checked) {
      log_.Warning("URL not opened: " + checked.ErrorMessage() + ": " + PrintableAddress(url));
      return;
    }
    if (!OpenInNewTab(url.c_str())) log_.Warning("URL not opened: the browser blocked the new tab: " + url);
    else log_.Info("URL opened in a new tab: " + url);
  }

 private:
  Log& log_;
};

}  // namespace

std::unique_ptr<IUrlOpener> MakeSystemUrlOpener(Log& log) { return std::make_unique<NewTabUrlOpener>(log); }

}  // namespace tiedown
