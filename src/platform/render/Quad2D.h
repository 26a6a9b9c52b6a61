#pragma once

#include <array>
#include <memory>

#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "platform/render/Image2D.h"

namespace tiedown {

/// One quad of the screen overlay, in the portrait reference space of 1080 x 1920 with the
/// origin at the bottom left and y up (the same space as screen points), so the overlay is
/// laid out once and scaled to any window.
///
/// Corners may be any parallelogram, so a turned panel needs nothing special. `uvMin` is the
/// image's left/top corner of the sampled area, `uvMax` its right/bottom (0..1, v down the
/// rows). Without an image the quad is filled with `color`; with one, texels are multiplied
/// by `color` (an Alpha8 texel gives alpha only).
struct Quad2D {
  /// Bottom-left, bottom-right, top-right, top-left.
  std::array<Vec2, 4> corners{};
  Vec2 uvMin{0, 0};
  Vec2 uvMax{1, 1};
  Color color{};
  std::shared_ptr<const Image2D> image;
};

}  // namespace tiedown
