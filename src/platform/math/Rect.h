#pragma once

#include "platform/math/Vec2.h"

namespace tiedown {

/// An axis-aligned rectangle by its lower-left and upper-right corners (y up).
struct Rect {
  Vec2 min{};
  Vec2 max{};

  constexpr float Width() const { return max.x - min.x; }
  constexpr float Height() const { return max.y - min.y; }
  constexpr Vec2 Size() const { return {Width(), Height()}; }
  constexpr Vec2 Center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
  /// Edges included, so a point on the border of two touching rectangles is in both.
  constexpr bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  /// The point at `t` across it: (0, 0) is `min`, (1, 1) is `max`.
  constexpr Vec2 PointAt(Vec2 t) const { return {min.x + t.x * Width(), min.y + t.y * Height()}; }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace tiedown
