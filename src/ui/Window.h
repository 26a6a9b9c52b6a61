#pragma once

#include "core/CallbackList.h"
#include "core/ManagedBehaviour.h"
#include "ui/WindowType.h"

namespace tiedown {

/// One window of the interface, found by its type. It opens and closes itself: with
/// animations (`UITweener`s on its object or its active descendants) it plays them, stays
/// registered with the UI manager (whose blocker then takes the pointer) and completes the
/// switch once the longest has ended, in real time; without any it switches at once.
///
/// A closed window is inactive, and the tweeners of an inactive object's descendants are not
/// found, so only tweeners on the window's own object take part in its opening; those of its
/// descendants animate its closing too.
class Window : public ManagedBehaviour {
 public:
  WindowType windowType = WindowType::None;
  /// Told true when an animated opening completes and false when an animated closing does;
  /// never called for a switch without animation.
  OnChangeState OnWindowChangeState;

  /// Opens (true) or closes (false); toggling to the state the window has does nothing.
  void Toggle(bool value);

 private:
  void CompleteOpening();
  void CompleteClosing();
};

}  // namespace tiedown
