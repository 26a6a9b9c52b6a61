#pragma once

#include "platform/scene/Transform.h"
#include "platform/math/Vec2.h"

namespace tiedown {

/// Transform of a UI element: adds the position of its pivot relative to its anchors.
class UIRect : public Transform {
 public:
  Vec2 AnchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vec2 p) { anchoredPosition_ = p; }
  Vec2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 s) { sizeDelta_ = s; }

 private:
  Vec2 anchoredPosition_{};
  Vec2 sizeDelta_{100, 100};
};

}  // namespace tiedown
