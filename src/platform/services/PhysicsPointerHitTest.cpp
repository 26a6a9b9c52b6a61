#include "platform/services/PhysicsPointerHitTest.h"

#include "platform/physics/Collider.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"

namespace tiedown {

Ref<SceneObject> PhysicsPointerHitTest::ObjectUnder(Scene& scene, Vec2 screen) {
  const Ref<Camera> camera = scene.FindComponent<Camera>();
  if (!camera) return {};
  const Ray ray = camera->ScreenPointToRay(screen);
  const auto hit = world_.Raycast(ray.origin, ray.direction, camera->farClip - camera->nearClip, mask, filter);
  if (!hit || !hit->collider) return {};
  return hit->collider->SceneObjectRef();
}

}  // namespace tiedown
