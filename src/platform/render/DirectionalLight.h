#pragma once

#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace tiedown {

/// The scene's sun: light travelling along its object's forward (+z), with the ambient share
/// that every surface gets whatever it faces, and the square of ground around the view's
/// focus that its shadow map covers. The renderer takes the first active one it finds; a
/// scene without one is lit by a default sun from the upper left.
class DirectionalLight : public Component {
 public:
  Color color{1.0f, 0.96f, 0.88f, 1};
  /// How much of `color` a surface facing the light gets on top of the ambient share.
  float intensity = 0.62f;
  /// The share of a surface's colour it shows with no direct light at all (0..1).
  float ambient = 0.45f;
  /// How much of the direct light a shadow takes away: 1 for hard black-edged shadows, less
  /// for the soft ones that keep shaded cargo readable.
  float shadowStrength = 0.6f;
  /// Half the side, in world units, of the square the shadow map covers around the focus.
  float shadowDistance = 9;
  bool enabled = true;
};

}  // namespace tiedown
