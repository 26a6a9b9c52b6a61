#pragma once

#include "platform/app/IUrlOpener.h"

namespace tiedown {

class Log;

/// The opener of headless runs, where there is no one to look at a browser: an address that
/// would be opened is written to the log at information level ("URL (headless, not opened):
/// ..."), so a script's run shows it; one the window's opener would refuse is the same
/// warning. The log must outlive the opener.
class LoggingUrlOpener final : public IUrlOpener {
 public:
  explicit LoggingUrlOpener(Log& log) : log_(log) {}
  void Open(const std::string& url) override;

 private:
  Log& log_;
};

}  // namespace tiedown
