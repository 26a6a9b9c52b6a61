#pragma once

#include <filesystem>
#include <string>

namespace tiedown {

/// Facts about the running build and where it keeps its files.
struct AppInfo {
  std::string version = TIEDOWN_VERSION;
#ifdef TIEDOWN_DEVELOPMENT_BUILD
  bool developmentBuild = true;
#else
  bool developmentBuild = false;
#endif
  /// Where saves and analytics live; see `DefaultDataDirectory`.
  std::filesystem::path dataDirectory;
  /// Root of the authored assets (scenes, templates, sounds).
  std::filesystem::path assetDirectory = TIEDOWN_ASSET_DIR;

  /// `$XDG_DATA_HOME/tiedown`, else `~/.local/share/tiedown`, else `./tiedown-data`.
  static std::filesystem::path DefaultDataDirectory();
};

}  // namespace tiedown
