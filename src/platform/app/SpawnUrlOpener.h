#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/app/IUrlOpener.h"

namespace tiedown {

class Log;

/// Opens addresses in the desktop's browser by starting `program` (xdg-open) with the
/// address as its one argument, through posix_spawn: no shell ever reads the address, so
/// nothing in it can run as a command. Addresses that `CheckWebAddress` refuses are a warning
/// and start nothing. The program gets the game's environment without the ad SDK's variables
/// (`TIEDOWN_AD_` and the rest of the name, the SDK key among them).
///
/// The opener does not wait for the program (it may stay until the browser closes): finished
/// ones are collected at the next `Open` and at destruction, a failure (the program missing or
/// ending with an error) said as a warning then. The log must outlive the opener.
class SpawnUrlOpener final : public IUrlOpener {
 public:
  explicit SpawnUrlOpener(Log& log, std::string program = "xdg-open") : log_(log), program_(std::move(program)) {}
  ~SpawnUrlOpener() override;
  SpawnUrlOpener(const SpawnUrlOpener&) = delete;
  SpawnUrlOpener& operator=(const SpawnUrlOpener&) = delete;

  void Open(const std::string& url) override;
  /// Blocks until every started program has ended, and reports them.
  void WaitForChildren();

 private:
  void Collect(bool block);

  Log& log_;
  std::string program_;
  std::vector<pid_t> children_;
};

}  // namespace tiedown
