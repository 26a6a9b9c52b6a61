#include "platform/services/PhysicsPointerHitTest.h"

#include <gtest/gtest.h>

#include "../physics/PhysicsScene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Camera.h"

namespace tiedown {
namespace {

using test::PhysicsScene;
using Motion = PhysicsScene::Motion;

// A camera 10 in front of a locker (a trigger) with a lock end (a solid box) between them:
// what the pointer finds under the middle of the screen, and through what it can see.
TEST(PhysicsPointerHitTestTest, TheCamerasRayFindsTheNearestColliderTriggersIncluded) {
  PhysicsScene s;
  Camera& camera = s.world.Add<Camera>("Camera");
  camera.orthographic = true;
  camera.GetTransform().SetPosition({0, 0, -10});
  BoxCollider& locker = s.Box("Locker", {0, 0, 2}, {1, 1, 1}, Motion::Static);
  locker.trigger = true;
  BoxCollider& lockEnd = s.Box("LockEnd", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, Motion::Kinematic);
  s.Steps(1);
  PhysicsPointerHitTest hits(s.physics);
  const Vec2 middle{540, 960};

  EXPECT_EQ(hits.ObjectUnder(s.world.scene(), middle), lockEnd.SceneObjectRef());
  hits.filter.ignore.push_back(RefTo<Collider>(lockEnd));
  EXPECT_EQ(hits.ObjectUnder(s.world.scene(), middle), locker.SceneObjectRef()) << "seen through the dragged end";
  EXPECT_FALSE(hits.ObjectUnder(s.world.scene(), {10, 10})) << "a corner of the screen shows nothing";

  const Vec3 offCentre = camera.ScreenToWorld({700, 960}, 10);
  EXPECT_GT(offCentre.x, 0.5f) << "a point off to the side misses the locker";
  EXPECT_FALSE(hits.ObjectUnder(s.world.scene(), {700, 960}));
}

}  // namespace
}  // namespace tiedown
