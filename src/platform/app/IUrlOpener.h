#pragma once

#include <string>

namespace tiedown {

/// Opens a web address for the player (the system's browser), or refuses it. Only http and
/// https addresses are ever opened; the backend says why it refused anything else.
class IUrlOpener {
 public:
  virtual ~IUrlOpener() = default;
  /// Never runs a shell; a refused or failed address is a warning in the log, not an error
  /// to the caller.
  virtual void Open(const std::string& url) = 0;
};

}  // namespace tiedown
