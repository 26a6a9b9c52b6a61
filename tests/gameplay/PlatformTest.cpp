#include "gameplay/Platform.h"

#include <gtest/gtest.h>

#include "../platform/physics/PhysicsScene.h"

namespace tiedown {
namespace {

using test::PhysicsScene;
using Motion = PhysicsScene::Motion;

// A crate held by another parent falls through a platform's zone: it rides under the platform
// while inside, keeping its world pose, and comes out at the scene root, not under its old
// parent. A post without a body that overlaps the zone is left where it is.
TEST(PlatformTest, CarriesBodiesWhileInsideAndDropsThemAtTheRoot) {
  PhysicsScene s;
  BoxCollider& zone = s.Box("Bed", {0, 0, 0}, {4, 1, 4}, Motion::Static);
  zone.trigger = true;
  Platform& platform = zone.GetSceneObject().AddComponent<Platform>();
  Transform& holder = s.world.scene().CreateObject("Holder").GetTransform();
  holder.SetPosition({10, 0, 0});
  BoxCollider& crate = s.Box("Crate", {0, 3, 0}, {0.5f, 0.5f, 0.5f}, Motion::Dynamic, &holder);
  crate.GetTransform().SetPosition({0, 3, 0});
  BoxCollider& post = s.Box("Post", {1.5f, 0, 1.5f}, {0.2f, 2, 0.2f}, Motion::Static, &holder);
  post.GetTransform().SetPosition({1.5f, 0, 1.5f});
  Transform& crateT = crate.GetTransform();

  int steps = 0;
  while (crateT.Parent() != &platform.GetTransform() && steps < 100) {
    s.Steps(1);
    ++steps;
  }
  ASSERT_EQ(crateT.Parent(), &platform.GetTransform()) << "entered the zone within " << steps << " steps";
  EXPECT_LT(crateT.Position().y, 1.0f);
  EXPECT_NEAR(crateT.Position().x, 0, 1e-3f) << "the world pose is kept through the re-parenting";
  EXPECT_EQ(post.GetTransform().Parent(), &holder) << "no body: not carried";

  while (crateT.Parent() && steps < 200) {
    s.Steps(1);
    ++steps;
  }
  EXPECT_EQ(crateT.Parent(), nullptr) << "left the zone at the root";
  EXPECT_LT(crateT.Position().y, -0.5f);
  EXPECT_NEAR(crateT.Position().x, 0, 1e-3f);
}

}  // namespace
}  // namespace tiedown
