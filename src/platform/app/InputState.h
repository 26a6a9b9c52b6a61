#pragma once

#include <string>
#include <unordered_set>

#include "platform/math/Vec2.h"

namespace tiedown {

/// Pointer and keyboard state that the window (or the headless script) feeds in and game
/// code reads. Edges (went down / went up) last for the frame in which they happened.
class InputState {
 public:
  Vec2 PointerPosition() const { return pointer_; }
  bool PointerHeld() const { return held_; }
  bool PointerWentDown() const { return wentDown_; }
  bool PointerWentUp() const { return wentUp_; }
  bool KeyHeld(const std::string& key) const { return keys_.contains(key); }
  bool KeyWentDown(const std::string& key) const { return keysDown_.contains(key); }

  void PointerDown(Vec2 at);
  void PointerMove(Vec2 to) { pointer_ = to; }
  void PointerUp(Vec2 at);
  void KeyDown(const std::string& key);
  void KeyUp(const std::string& key) { keys_.erase(key); }
  /// Clears the edges; the frame loop calls it after each frame.
  void EndFrame();

 private:
  Vec2 pointer_{};
  bool held_ = false, wentDown_ = false, wentUp_ = false;
  std::unordered_set<std::string> keys_, keysDown_;
};

}  // namespace tiedown
