#pragma once

#include <memory>

#include "platform/ui/Picture.h"
#include "platform/ui/SliceBorders.h"
#include "platform/ui/UiGraphic.h"

namespace tiedown {

/// A coloured rectangle, or a picture tinted by `color`.
///
/// With `slice` borders the picture is drawn in nine parts: corners at their size (picture
/// pixels times `sliceScale`, in reference pixels), edges stretched along, the middle
/// stretched both ways; a rectangle smaller than its borders shrinks them in proportion.
/// Without a picture, `cornerRadius` (reference pixels) rounds the corners of the plain
/// colour. `preserveAspect` fits an unsliced picture inside the rectangle, centred.
class UiImage final : public UiGraphic {
 public:
  std::shared_ptr<const Picture> picture;
  SliceBorders slice;
  float sliceScale = 1;
  float cornerRadius = 0;
  bool preserveAspect = false;

  void Draw(const UiDrawContext& context) override;
};

}  // namespace tiedown
