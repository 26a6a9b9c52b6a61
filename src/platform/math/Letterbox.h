#pragma once

#include "platform/math/Vec2.h"

namespace tiedown {

/// The largest rectangle of the reference screen's shape that fits, centred, in a target of
/// pixels (a window's drawable area, an offscreen image), and the mapping between the two:
/// the renderer draws the view into `Viewport`, and input turns a pixel under the pointer into
/// a reference screen point with `ToReference`, so both go through the same numbers.
///
/// Target pixels run from the top-left corner down, as windows report them; reference points
/// run from the bottom-left corner up, as screen points do.
struct Letterbox {
  Vec2 reference{1080, 1920};
  Vec2 target{1080, 1920};

  struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  ///< x, y: bottom-left corner, GL's convention
  };
  /// In target pixels from the bottom-left; empty for an empty target or reference.
  Rect Viewport() const;
  /// A target pixel (from the top-left) as a reference point (from the bottom-left). Points
  /// in the bars map outside 0..reference.
  Vec2 ToReference(Vec2 targetPixel) const;
  /// Whether a reference point lies on the reference screen (edges included).
  bool Contains(Vec2 referencePoint) const;
};

}  // namespace tiedown
