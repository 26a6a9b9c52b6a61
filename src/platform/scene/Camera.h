#pragma once

#include <glm/mat4x4.hpp>

#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ray.h"

namespace tiedown {

/// A view into the scene from its object's world pose: it looks along the object's forward
/// (+z) with the object's up (+y), and maps between world space, the viewport and the screen.
///
/// The viewport runs from (0, 0) at the bottom-left to (1, 1) at the top-right of the view;
/// its z is the distance in front of the camera along the view axis (negative behind it).
/// Screen points are pixels of `screenSize` from the bottom-left corner, so a drag and what is
/// drawn under it go through the same maths. The object's scale plays no part.
class Camera : public Component {
 public:
  bool orthographic = false;
  /// Half the view's height in world units, for an orthographic camera.
  float orthographicSize = 5;
  /// The view's vertical angle in degrees, for a perspective camera.
  float fieldOfView = 60;
  float nearClip = 0.3f;
  float farClip = 1000;
  /// What the renderer clears to, bars around the letterboxed view included.
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  /// The reference screen, portrait.
  Vec2 screenSize{1080, 1920};

  /// Width over height of the screen; 1 for a degenerate size.
  float Aspect() const;
  /// World to view space (the camera at the origin looking along +z).
  glm::mat4 ViewMatrix() const;
  /// View space to clip space, depth mapped to [-1, 1].
  glm::mat4 ProjectionMatrix() const;

  Vec3 WorldToViewport(Vec3 world) const;
  /// The world point at viewport (x, y) and `depth` in front of the camera along its axis.
  Vec3 ViewportToWorld(Vec3 viewport) const;
  Vec3 WorldToScreen(Vec3 world) const;
  /// The world point under a screen point, `depth` in front of the camera.
  Vec3 ScreenToWorld(Vec2 screen, float depth) const;
  /// The ray from the near plane through a screen point: the pointer's line into the scene.
  Ray ScreenPointToRay(Vec2 screen) const;
};

}  // namespace tiedown
