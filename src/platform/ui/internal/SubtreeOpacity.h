#pragma once

#include "platform/scene/Behaviour.h"

namespace tiedown {

/// Multiplies the alpha of everything drawn at and under its object by `opacity` (0..1;
/// nested ones multiply), so a window fades as one. It changes only how things are drawn:
/// a faded element still takes the pointer.
class SubtreeOpacity final : public Behaviour {
 public:
  float opacity = 1;
};

}  // namespace tiedown
