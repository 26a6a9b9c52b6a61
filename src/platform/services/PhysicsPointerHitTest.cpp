/*
 * Casts a camera ray through a screen point and returns the hit collider's object, or an empty
 * reference.
 */
#include "platform/services/PhysicsPointerHitTest.h"

#include "platform/physics/Collider.h"
#include "platform/scene/Scene.h"

namespace tiedown {

Ref<SceneObject> PhysicsPointerHitTest::ObjectUnder(Scene& scene, Vec2 screen) {
  const Camera* kept = camera_.TryGet();
  // A kept camera of another scene is dropped too, since one tester may serve several.
  if (!kept || &kept->GetScene() != &scene || !kept->GetSceneObject().IsActiveInTree()) {
    camera_ = scene.FindComponent<Camera>();
    kept = camera_.TryGet();
  }
  if (!kept) return {};
  const Ray ray = kept->ScreenPointToRay(screen);
  // With near 1 and far 100, the distance passed is 99.
  const auto hit = world_.Raycast(ray.origin, ray.direction, kept->farClip - kept->nearClip, mask, filter);
  if (!hit || !hit->collider) return {};
  return hit->collider->SceneObjectRef();
}

}  // namespace tiedown
