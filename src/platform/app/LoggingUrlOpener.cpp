/*
 * Checks an address and logs the outcome, starting nothing.
 */
#include "platform/app/LoggingUrlOpener.h"

#include "platform/app/internal/WebAddress.h"
#include "platform/log/Log.h"

namespace tiedown {

void LoggingUrlOpener::Open(const std::string& url) {
  if (auto checked = CheckWebAddress(url); !checked) {
    // A refused address may hold line breaks, so it is made printable first.
    log_.Warning("URL not opened: " + checked.ErrorMessage() + ": " + PrintableAddress(url));
    return;
  }
  log_.Info("URL (headless, not opened): " + url);
}

}  // namespace tiedown
