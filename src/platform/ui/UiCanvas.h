#pragma once

#include "platform/math/Vec2.h"
#include "platform/scene/Behaviour.h"

namespace tiedown {

/// The root of a UI tree. Everything under it is laid out in a rectangle of `referenceSize`
/// that fills the screen overlay (the 1080 x 1920 portrait reference the renderer scales to
/// the window); another size is scaled uniformly to fit and centred. Canvases draw in
/// `sortOrder`, then in hierarchy order; within one, draw order is hierarchy order. The
/// canvas object's own rectangle (when it is a UI object) is the whole reference.
class UiCanvas final : public Behaviour {
 public:
  Vec2 referenceSize{1080, 1920};
  int sortOrder = 0;
};

}  // namespace tiedown
