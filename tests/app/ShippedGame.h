#pragma once

#include <filesystem>

#include "Game.h"
#include "TempDir.h"

namespace tiedown::test {

/// Options for a game on the shipped assets with a fresh data folder of its own, which lives
/// as long as this object: declare it before the game.
struct ShippedGameFolder {
  TempDir data;
  Game::Options Options() const {
    Game::Options options;
    options.assetDir = std::filesystem::path(TIEDOWN_SOURCE_DIR) / "assets";
    options.dataDir = data.Path();
    return options;
  }
};

}  // namespace tiedown::test
