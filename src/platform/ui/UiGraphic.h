#pragma once

#include "platform/math/Color.h"
#include "platform/scene/Behaviour.h"
#include "platform/ui/UiDrawContext.h"

namespace tiedown {

/// Something a UI element shows (an image, a text). Drawn while enabled and active in the
/// hierarchy, in hierarchy order. With `takesPointer`, its rectangle takes the pointer: the
/// press goes to the nearest control at or above it (a button under a label), or to this
/// object when there is none, and never on to the world behind it.
class UiGraphic : public Behaviour {
 public:
  Color color{};
  bool takesPointer = true;

  /// Adds this graphic's quads to `context.list`.
  virtual void Draw(const UiDrawContext& context) = 0;
};

}  // namespace tiedown
