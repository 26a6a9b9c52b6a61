#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/Result.h"

namespace tiedown {

/// `tiedown ui capture`: the authoring operations of the UI animations, for people who lay
/// panels out in the scene file. The scene is loaded as the game would load it (nothing
/// starts), the named object's rect is read, and the values are written back into the file,
/// leaving every other character of it as it was.
///
/// Without `tween`, the rect's anchored position, global Euler angles and local scale become
/// the resting values (`defaultPosition`, `defaultRotation`, `defaultScale`) of the object's
/// `UITweener` or `UITweenContainer`. With `tween`, they become instead the away value of one
/// tween (the one its type uses): lay the panel out where it should come from, capture into
/// the tween, then put it back and capture the defaults.
struct UiCapture {
  /// Which list a captured tween belongs to: "in", "out" (a tweener's) or "tweens" (a
  /// container's), and its index there.
  struct TweenSlot {
    std::string list;
    int index = 0;
  };

  std::filesystem::path assetDir;
  /// Relative to the asset folder, as the game's --scene.
  std::string scene;
  /// Name of the object (its "name", or its "id" when it has none); must be unique in the file.
  std::string object;
  std::optional<TweenSlot> tween;

  /// Rewrites the scene file; the result says what was written, in one line.
  Result<std::string> Run() const;
};

}  // namespace tiedown
