/*
 * Casts rays at boxes in known places and checks which collider is reported, and how far away. The
 * first test runs a table of rays against boxes lined up along z, then moves some boxes and casts
 * again. The second checks that a hit on a body made of several colliders names the collider that
 * was struck. Both depend on a ray seeing transforms written since the last step, without a step
 * in between.
 */
#include <gtest/gtest.h>

#include <string>

#include "PhysicsScene.h"

namespace tiedown {
namespace {

using test::PhysicsScene;
using Motion = PhysicsScene::Motion;

TEST(RaycastTest, NearestHitThroughMasksTriggersAndIgnoredColliders) {
  PhysicsScene s;
  BoxCollider& near = s.Box("Near", {0, 0, 3}, {2, 2, 1}, Motion::Static);
  near.group = 2;
  BoxCollider& far = s.Box("Far", {0, 0, 8}, {2, 2, 1}, Motion::Static);
  BoxCollider& sensor = s.Box("Sensor", {0, 0, 1}, {2, 2, 0.5f}, Motion::Static);
  sensor.trigger = true;

  struct Case {
    const char* what;
    Vec3 origin;
    std::uint32_t mask;
    RaycastFilter filter;
    std::string hit;  // empty: none
    float distance;
  };
  // Distances run to the front face, the centre less half the depth: 3 - 0.5 = 2.5, 8 - 0.5 = 7.5
  // and 1 - 0.25 = 0.75. Groups are bits, so ~2u drops group 2 and keeps the others. From z = -10
  // a reach of 12 ends at z = 2, just short of the near box, having crossed only the sensor, which
  // the default filter skips.
  const Case cases[] = {
      {"nearest solid", {0, 0, 0}, Collider::kAllGroups, {}, "Near", 2.5f},
      {"the mask leaves the near group out", {0, 0, 0}, ~2u, {}, "Far", 7.5f},
      {"triggers when asked for", {0, 0, 0}, Collider::kAllGroups, {.skipTriggers = false, .ignore = {}}, "Sensor", 0.75f},
      {"ignored collider", {0, 0, 0}, Collider::kAllGroups, {.skipTriggers = true, .ignore = {RefTo<Collider>(near)}}, "Far", 7.5f},
      {"beyond the reach", {0, 0, -10}, Collider::kAllGroups, {}, "", 0},
      {"beside everything", {5, 0, 0}, Collider::kAllGroups, {}, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The direction has length 2 on purpose: reach and distance must still come out in world
    // units, 2.5 and not 1.25 for the near box.
    auto hit = s.physics.Raycast(c.origin, {0, 0, 2}, 12, c.mask, c.filter);
    ASSERT_EQ(hit.has_value(), !c.hit.empty());
    // After the assertion above, no hit here means that none was expected.
    if (!hit) continue;
    EXPECT_EQ(hit->collider->GetSceneObject().Name(), c.hit);
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
    EXPECT_NEAR(Vec3::Distance(hit->point, c.origin + Vec3{0, 0, c.distance}), 0, 1e-4f);
    EXPECT_NEAR(Vec3::Distance(hit->normal, {0, 0, -1}), 0, 1e-4f);
  }

  // Moved between steps: rays see static colliders and dynamic bodies where their transforms are.
  near.GetTransform().SetPosition({5, 0, 3});
  BoxCollider& box = s.Box("Box", {-5, 0, 4}, {1, 1, 1});
  s.Steps(1);
  // No step follows, so the ray must pick up the new place itself: 6 - 0.5 = 5.5. Setting the
  // position also undoes the slight fall during the step.
  box.GetTransform().SetPosition({-5, 0, 6});
  auto moved = s.physics.Raycast({5, 0, 0}, {0, 0, 1}, 12);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->collider, RefTo<Collider>(near));
  auto placed = s.physics.Raycast({-5, 0, 0}, {0, 0, 1}, 12);
  ASSERT_TRUE(placed);
  EXPECT_NEAR(placed->distance, 5.5f, 1e-4f);
  auto behind = s.physics.Raycast({0, 0, 0}, {0, 0, 1}, 12);
  ASSERT_TRUE(behind);
  EXPECT_EQ(behind->collider, RefTo<Collider>(far)) << "the near box moved out of the way";
}

TEST(RaycastTest, NamesTheChildColliderOfACompoundBody) {
  PhysicsScene s;
  SceneObject& root = s.world.scene().CreateObject("Cart");
  root.AddComponent<RigidBody>().kinematic = true;
  auto& left = root.AddComponent<BoxCollider>();
  left.offset = {-2, 0, 0};
  SceneObject& right = s.world.scene().CreateObject("RightWheel", &root.GetTransform());
  right.GetTransform().SetLocalPosition({2, 0, 0});
  auto& rightBox = right.AddComponent<BoxCollider>();
  // Moved after both colliders are in place; the one offset on the root and the one on the child
  // must both follow. The hit at 4.5 is the cart's z of 5 less half the depth of a default box.
  root.GetTransform().SetPosition({0, 0, 5});

  auto leftHit = s.physics.Raycast({-2, 0, 0}, {0, 0, 1}, 10);
  auto rightHit = s.physics.Raycast({2, 0, 0}, {0, 0, 1}, 10);
  ASSERT_TRUE(leftHit && rightHit);
  EXPECT_EQ(leftHit->collider, RefTo<Collider>(left));
  EXPECT_EQ(rightHit->collider, RefTo<Collider>(rightBox));
  EXPECT_NEAR(rightHit->distance, 4.5f, 1e-4f);
  EXPECT_FALSE(s.physics.Raycast({0, 0, 0}, {0, 0, 1}, 10)) << "between the two boxes";
}

}  // namespace
}  // namespace tiedown
