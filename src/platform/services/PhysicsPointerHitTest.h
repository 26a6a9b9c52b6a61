#pragma once

#include "platform/app/IPointerHitTest.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastFilter.h"
#include "platform/scene/Camera.h"

namespace tiedown {

/// The pointer's hit test in the game: a ray from the scene's camera (its first active one)
/// through the screen point into the physics world, triggers included, as far as the camera's
/// far plane. `filter.ignore` lets the pointer see through colliders, such as a lock end's
/// own while it is being dragged over the lockers below it. No camera: nothing is hit. The
/// camera found is kept while it stays alive and active, so a frame does not search the scene.
class PhysicsPointerHitTest final : public IPointerHitTest {
 public:
  explicit PhysicsPointerHitTest(PhysicsWorld& world) : world_(world) { filter.skipTriggers = false; }

  Ref<SceneObject> ObjectUnder(Scene& scene, Vec2 screen) override;

  RaycastFilter filter;
  std::uint32_t mask = Collider::kAllGroups;

 private:
  PhysicsWorld& world_;
  Ref<Camera> camera_;
};

}  // namespace tiedown
