#pragma once

#include "platform/app/IPointerReceiver.h"

namespace tiedown {

/// The seven pointer events a rope (or anything pressable in a level) handles, in the game's
/// own names; the engine's pointer hooks forward to them.
class IMouseEvent : public IPointerReceiver {
 public:
  virtual void OnMouseDown() = 0;
  virtual void OnMouseDrag() = 0;
  virtual void OnMouseEnter() = 0;
  virtual void OnMouseExit() = 0;
  virtual void OnMouseOver() = 0;
  virtual void OnMouseUp() = 0;
  virtual void OnMouseUpAsButton() = 0;

 private:
  void PointerPressed() final { OnMouseDown(); }
  void PointerDragged() final { OnMouseDrag(); }
  void PointerEntered() final { OnMouseEnter(); }
  void PointerLeft() final { OnMouseExit(); }
  void PointerOver() final { OnMouseOver(); }
  void PointerReleased() final { OnMouseUp(); }
  void PointerClicked() final { OnMouseUpAsButton(); }
};

}  // namespace tiedown
