#pragma once

#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace tiedown {

/// On a camera's object: the view's background fades from `top` at the top edge to `horizon`
/// at `horizonHeight` (0 bottom .. 1 top of the view) and stays `horizon` below it. The
/// letterbox bars keep the camera's plain background colour.
class SkyGradient : public Component {
 public:
  Color top{0.561f, 0.827f, 1.0f, 1};
  Color horizon{0.867f, 0.953f, 1.0f, 1};
  float horizonHeight = 0.55f;
};

}  // namespace tiedown
