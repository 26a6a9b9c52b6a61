#pragma once

#include <memory>

#include "platform/math/Affine2D.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/render/DrawList2D.h"

namespace tiedown {

class FontLibrary;

/// What a UI graphic is handed to draw itself: where (its rectangle, in its layout space, and
/// the map to the screen), the colour its ancestors multiply in (pressed tints, fades), and
/// the shared resources. Valid for one call.
struct UiDrawContext {
  DrawList2D& list;
  FontLibrary& fonts;
  /// A white rounded-corner mask, sliced by images that ask for rounded corners.
  const std::shared_ptr<const Image2D>& roundedMask;
  /// The mask's corner radius in its own pixels.
  float roundedMaskRadius;
  Rect rect;
  Affine2D toScreen;
  Color tint;
};

}  // namespace tiedown
