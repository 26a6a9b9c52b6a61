#pragma once

namespace tiedown {

/// What a component on an object under the pointer is told. The dispatcher calls these in
/// the frame loop's pointer step, each in its own guarded call. Every hook is optional.
class IPointerReceiver {
 public:
  virtual ~IPointerReceiver() = default;
  /// The pointer went down on the object.
  virtual void PointerPressed() {}
  /// The pointer is still held after going down on the object: every later frame, moving or not.
  virtual void PointerDragged() {}
  virtual void PointerEntered() {}
  virtual void PointerLeft() {}
  /// The pointer is over the object: every frame.
  virtual void PointerOver() {}
  /// The pointer was released after going down on the object, wherever it is now.
  virtual void PointerReleased() {}
  /// The pointer was released over the object it went down on.
  virtual void PointerClicked() {}
};

}  // namespace tiedown
