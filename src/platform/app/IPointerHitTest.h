#pragma once

#include "platform/base/Ref.h"
#include "platform/math/Vec2.h"

namespace tiedown {

class Scene;
class SceneObject;

/// Finds the object whose collider is under a screen point (the physics world's raycast from
/// the camera, in the game). Empty when nothing is.
class IPointerHitTest {
 public:
  virtual ~IPointerHitTest() = default;
  virtual Ref<SceneObject> ObjectUnder(Scene& scene, Vec2 screen) = 0;
};

}  // namespace tiedown
