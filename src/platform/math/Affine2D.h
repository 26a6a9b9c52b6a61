#pragma once

#include <cmath>

#include "platform/math/Vec2.h"

namespace tiedown {

/// A 2D affine map: p' = (a * x + c * y + tx, b * x + d * y + ty). The UI composes one per
/// element (its parents', then its own turn and scale about its pivot).
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr Affine2D Translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static constexpr Affine2D Scaling(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  static Affine2D Rotation(float degrees) {
    const float r = degrees * 0.017453292519943295f;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }

  constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  /// This map after `inner`: (this * inner)(p) = this(inner(p)).
  constexpr Affine2D operator*(const Affine2D& inner) const {
    return {a * inner.a + c * inner.b, b * inner.a + d * inner.b, a * inner.c + c * inner.d,
            b * inner.c + d * inner.d, a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
  }
  constexpr float Determinant() const { return a * d - b * c; }
  /// The inverse map; a map that squashes everything onto a line (a zero scale) has none,
  /// and gives one that sends every point far outside any rectangle.
  constexpr Affine2D Inverse() const {
    const float det = Determinant();
    if (det == 0) return {0, 0, 0, 0, 1e30f, 1e30f};
    const float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
  }
  constexpr bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
};

}  // namespace tiedown
