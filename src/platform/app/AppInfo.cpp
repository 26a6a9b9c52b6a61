/*
 * Picks the data folder from the environment, falling back to the working directory.
 */
#include "platform/app/AppInfo.h"

#include <cstdlib>

namespace tiedown {

std::filesystem::path AppInfo::DefaultDataDirectory() {
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "tiedown";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "tiedown";
  return std::filesystem::current_path() / "tiedown-data";
}

}  // namespace tiedown
