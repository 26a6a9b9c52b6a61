#pragma once

#include <cstdint>
#include <string>

#include "platform/scene/Behaviour.h"

namespace tiedown {

/// Saves a screenshot into "Screenshots/" under the data folder, as "Screen_" + the local
/// date and time + ".png", whenever `key` goes down or `makeScreenshot` is set (which it
/// clears): at most one a frame. The image is `scaleFactor` times the screen's size (below
/// 1 counts as 1); the capture itself is the platform's, after the frame is drawn, and it
/// reports its own failures, while this logs "Screenshot saved: <file>" at once.
class ScreenshotMaker_v2 final : public Behaviour {
 public:
  bool makeScreenshot = false;
  std::int32_t scaleFactor = 1;
  /// A key code (`KeyNameOfCode`): 9 is Tab.
  std::int32_t key = 9;

  /// The screenshot folder, ending with a slash; set on the first frame.
  const std::string& Path() const { return path_; }
  /// "Screen_" + `timestamp` + ".png", with ":" as "-", " " as "_", and any other character
  /// that some file system refuses in a name as "-".
  static std::string FileNameFor(const std::string& timestamp);

  /// Fixes the folder and makes it, with its parents, when missing.
  void HandleFirstFrame() override;
  void HandleFrame() override;

 private:
  void MakeScreen();

  std::string path_;
};

}  // namespace tiedown
