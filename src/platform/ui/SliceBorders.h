#pragma once

namespace tiedown {

/// The borders of a picture that keep their size when an image stretches it (a panel's
/// rounded corners), in the picture's pixels. All zero: the picture stretches as a whole.
struct SliceBorders {
  float left = 0;
  float bottom = 0;
  float right = 0;
  float top = 0;

  bool Any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
};

}  // namespace tiedown
