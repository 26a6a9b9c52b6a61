/*
 * Turns input events into held state and per-frame edges.
 */
#include "platform/app/InputState.h"

namespace tiedown {

void InputState::PointerDown(Vec2 at) {
  pointer_ = at;
  held_ = true;
  wentDown_ = true;
}

void InputState::PointerUp(Vec2 at) {
  pointer_ = at;
  held_ = false;
  wentUp_ = true;
}

void InputState::KeyDown(const std::string& key) {
  // A repeated down for a held key inserts nothing, so it makes no new edge.
  if (keys_.insert(key).second) keysDown_.insert(key);
}

void InputState::EndFrame() {
  wentDown_ = wentUp_ = false;
  keysDown_.clear();
}

}  // namespace tiedown
