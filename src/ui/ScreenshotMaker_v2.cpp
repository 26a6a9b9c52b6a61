/*
 * Prepares the folder once, then checks each frame for a request and hands the file name and scale
 * to the screen capture service.
 */
#include "ui/ScreenshotMaker_v2.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/app/IScreenCapture.h"
#include "platform/app/KeyCode.h"
#include "platform/scene/Scene.h"
#include "platform/services/AppServices.h"

namespace tiedown {

std::string ScreenshotMaker_v2::FileNameFor(const std::string& timestamp) {
  std::string name = timestamp;
  // For example, "13:45:10 a/b" gives "Screen_13-45-10_a-b.png". The unsigned cast keeps UTF-8
  // bytes above 0x7F from counting as control characters where char is signed.
  for (char& c : name) {
    if (c == ':') c = '-';
    else if (c == ' ') c = '_';
    // Refused in names by one file system or another (FAT and NTFS the strictest).
    else if (std::string_view("/\\*?\"<>|").find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 0x20)
      c = '-';
  }
  return "Screen_" + name + ".png";
}

void ScreenshotMaker_v2::HandleFirstFrame() {
  path_ = AppServicesOf(GetScene()).app.dataDirectory.string() + "/Screenshots/";
  std::error_code failed;
  // The error_code overload reports failure without throwing, so a folder that cannot be made
  // costs a warning and the game runs on.
  std::filesystem::create_directories(path_, failed);
  if (failed) GetScene().GetLog().Warning("Cannot make the screenshot folder " + path_ + ": " + failed.message());
}

void ScreenshotMaker_v2::HandleFrame() {
  // A flag and a key press in the same frame share one capture.
  if (!makeScreenshot && !AppServicesOf(GetScene()).input.KeyWentDown(KeyNameOfCode(key))) return;
  MakeScreen();
  makeScreenshot = false;
}

void ScreenshotMaker_v2::MakeScreen() {
  const std::string file = path_ + FileNameFor(AppServicesOf(GetScene()).clock.DefaultText());
  GetScene().GetServices().Require<IScreenCapture>().CaptureScreen(file, std::max<std::int32_t>(scaleFactor, 1));
  GetScene().GetLog().Info("Screenshot saved: " + file);
}

}  // namespace tiedown
