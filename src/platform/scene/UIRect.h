#pragma once

#include <array>

#include "platform/math/Affine2D.h"
#include "platform/math/Rect.h"
#include "platform/math/Vec2.h"
#include "platform/scene/Transform.h"

namespace tiedown {

/// Transform of a UI element: where its rectangle sits in its parent's.
///
/// The anchors are fractions of the parent rectangle (0, 0 its lower left, 1, 1 its upper
/// right). Equal anchors pin a point of the parent and `sizeDelta` is the element's size;
/// apart, they stretch it with the parent and `sizeDelta` is what it adds to the anchored span.
/// `pivot` is the fraction of the element's own rectangle that sits at the anchors' reference
/// point (the anchors' span at the pivot's fractions) plus `anchoredPosition`. The local scale
/// (x, y) and the turn about z apply about the pivot, to the element and everything under it;
/// the local position is not used by the layout.
///
/// The layout pass of the UI writes the computed rectangle each frame; until it has run
/// (an object outside any canvas) `HasLayout` is false and the screen queries answer for an
/// empty rectangle at the origin.
class UIRect : public Transform {
 public:
  Vec2 AnchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vec2 p) { anchoredPosition_ = p; }
  Vec2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 s) { sizeDelta_ = s; }
  Vec2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vec2 a) { anchorMin_ = a; }
  Vec2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vec2 a) { anchorMax_ = a; }
  Vec2 Pivot() const { return pivot_; }
  void SetPivot(Vec2 p) { pivot_ = p; }

  /// The rectangle for a parent rectangle `parent` (both in the parent's layout space), before
  /// this element's own scale and turn.
  Rect LayoutIn(const Rect& parent) const {
    const Vec2 lo = parent.PointAt(anchorMin_), hi = parent.PointAt(anchorMax_);
    const Vec2 size = (hi - lo) + sizeDelta_;
    const Vec2 pivotAt = lo + Vec2{(hi.x - lo.x) * pivot_.x, (hi.y - lo.y) * pivot_.y} + anchoredPosition_;
    const Vec2 min = pivotAt - Vec2{size.x * pivot_.x, size.y * pivot_.y};
    return {min, min + size};
  }

  /// Written by the layout pass: the rectangle in its layout space, and the map from that
  /// space to the screen overlay's (the 1080 x 1920 reference, y up), own scale and turn
  /// included.
  void SetComputedLayout(const Rect& rect, const Affine2D& toScreen) {
    rect_ = rect;
    toScreen_ = toScreen;
    hasLayout_ = true;
  }
  bool HasLayout() const { return hasLayout_; }
  const Rect& LayoutRect() const { return rect_; }
  const Affine2D& ToScreen() const { return toScreen_; }
  /// Bottom-left, bottom-right, top-right, top-left, on the screen.
  std::array<Vec2, 4> ScreenCorners() const {
    return {toScreen_.Apply(rect_.min), toScreen_.Apply({rect_.max.x, rect_.min.y}), toScreen_.Apply(rect_.max),
            toScreen_.Apply({rect_.min.x, rect_.max.y})};
  }
  /// The screen rectangle: the bounds of the corners (the rectangle itself when unturned).
  Rect ScreenRect() const {
    const auto c = ScreenCorners();
    Rect r{c[0], c[0]};
    for (const Vec2& p : c) {
      r.min = {p.x < r.min.x ? p.x : r.min.x, p.y < r.min.y ? p.y : r.min.y};
      r.max = {p.x > r.max.x ? p.x : r.max.x, p.y > r.max.y ? p.y : r.max.y};
    }
    return r;
  }
  Vec2 ScreenCenter() const { return toScreen_.Apply(rect_.Center()); }
  /// Exact for turned and scaled elements, edges included.
  bool ContainsScreenPoint(Vec2 screen) const { return hasLayout_ && rect_.Contains(toScreen_.Inverse().Apply(screen)); }

 private:
  Vec2 anchoredPosition_{};
  Vec2 sizeDelta_{100, 100};
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Rect rect_{};
  Affine2D toScreen_{};
  bool hasLayout_ = false;
};

}  // namespace tiedown
