/*
 * Checks the transform tree: how local and world poses convert into each other, what reparenting
 * keeps, how siblings are ordered, and how the active flag and component searches follow the
 * hierarchy. Each test that needs a tree creates objects directly in a fresh world and reads
 * results back without running a frame, so changes must show at once. Expected poses are small
 * enough to work out by hand and are compared with a tolerance, because rotations leave rounding
 * errors.
 */
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

#include "TestWorld.h"

namespace tiedown {
namespace {

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(TransformTest, WorldPoseComposesParentPositionRotationAndScale) {
  test::TestWorld world;
  Transform& parent = world.scene().CreateObject("Parent").GetTransform();
  parent.SetPosition({10, 0, 0});
  parent.SetEulerAngles({0, 90, 0});
  parent.SetLocalScale({2, 2, 2});
  Transform& child = world.scene().CreateObject("Child", &parent).GetTransform();
  child.SetLocalPosition({0, 0, 1});
  // The local point (0, 0, 1) is scaled to (0, 0, 2), turned 90 degrees about Y to (2, 0, 0), then
  // moved by the parent's 10 to x = 12.
  ExpectNear(child.Position(), {12, 0, 0});
  ExpectNear(child.Forward(), {1, 0, 0});
  child.SetPosition({10, 4, 0});
  // The way back: minus the parent's position leaves (0, 4, 0), the turn about Y does not affect
  // it, and dividing by scale 2 gives y = 2.
  ExpectNear(child.LocalPosition(), {0, 2, 0});
}

TEST(TransformTest, ReparentingKeepsOrDropsTheWorldPose) {
  test::TestWorld world;
  Transform& a = world.scene().CreateObject("A").GetTransform();
  a.SetPosition({5, 0, 0});
  Transform& b = world.scene().CreateObject("B").GetTransform();
  b.SetPosition({1, 1, 1});
  b.SetParent(&a, true);
  ExpectNear(b.Position(), {1, 1, 1});
  // Keeping the world pose rewrites the local one: 1 - 5 = -4 on x.
  ExpectNear(b.LocalPosition(), {-4, 1, 1});
  b.SetParent(nullptr, false);
  // Without keeping the pose, the local position is left as it was and, with no parent, becomes
  // the world position.
  ExpectNear(b.Position(), {-4, 1, 1});
}

// Rotations whose order matters: a parent turned about Y holding a child tipped about X.
TEST(TransformTest, WorldRotationAppliesTheChildsRotationInsideTheParents) {
  test::TestWorld world;
  Transform& parent = world.scene().CreateObject("Parent").GetTransform();
  parent.SetEulerAngles({0, 90, 0});
  Transform& child = world.scene().CreateObject("Child", &parent).GetTransform();
  child.SetLocalEulerAngles({90, 0, 0});
  const Quat parentFirst = Quat::FromEuler({0, 90, 0}) * Quat::FromEuler({90, 0, 0});
  const Quat childFirst = Quat::FromEuler({90, 0, 0}) * Quat::FromEuler({0, 90, 0});
  ASSERT_GT(Quat::Angle(parentFirst, childFirst), 1.0f) << "the two orders must differ for this test to mean anything";
  EXPECT_LT(Quat::Angle(child.Rotation(), parentFirst), 0.1f) << "degrees";
  ExpectNear(child.Forward(), parentFirst * Vec3::Forward());
  ExpectNear(child.LocalToWorld({0, 0, 1}), parentFirst * Vec3{0, 0, 1});
}

TEST(TransformTest, ReparentingUnderAScaledParentKeepsTheWorldScale) {
  test::TestWorld world;
  Transform& parent = world.scene().CreateObject("Parent").GetTransform();
  parent.SetLocalScale({2, 4, 0.5f});
  parent.SetEulerAngles({0, 90, 0});
  Transform& item = world.scene().CreateObject("Item").GetTransform();
  item.SetLocalScale({1, 2, 3});
  item.SetPosition({1, 2, 3});
  item.SetParent(&parent, true);
  ExpectNear(item.WorldScale(), {1, 2, 3});
  ExpectNear(item.Position(), {1, 2, 3});
  // World scale is divided by the parent's axis by axis, whatever the parent's rotation: 1 / 2, 2
  // / 4 and 3 / 0.5.
  ExpectNear(item.LocalScale(), {0.5f, 0.5f, 6});
}

TEST(TransformTest, SiblingOrderAndMovingToTheLastPlace) {
  test::TestWorld world;
  Transform& root = world.scene().CreateObject("Root").GetTransform();
  Transform& x = world.scene().CreateObject("X", &root).GetTransform();
  Transform& y = world.scene().CreateObject("Y", &root).GetTransform();
  EXPECT_EQ(x.SiblingIndex(), 0u);
  // X leaves index 0 for the end, so Y moves up to index 0.
  x.MoveToLastChild();
  EXPECT_EQ(&root.Child(0), &y);
  EXPECT_EQ(&root.Child(1), &x);
}

TEST(TransformTest, EulerAnglesRoundTripInDegrees) {
  // The comparison is not modulo 360, so the angles must come back in the same form: 350 as 350,
  // not as -10.
  const Vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 270, 0}, {0, 0, 45}, {10, 20, 30}, {350, 10, 5}};
  for (Vec3 e : cases) {
    Vec3 back = Quat::FromEuler(e).ToEuler();
    ExpectNear(back, e);
  }
  ExpectNear(Quat::FromEuler({0, -90, 0}).ToEuler(), {0, 270, 0});
}

TEST(TransformTest, ActiveInHierarchyFollowsParents) {
  test::TestWorld world;
  SceneObject& parent = world.scene().CreateObject("P");
  SceneObject& child = world.scene().CreateObject("C", &parent.GetTransform());
  parent.SetActive(false);
  // Switching the parent off leaves the child's own flag alone; the tree state combines both, so
  // detaching the child makes it active again.
  EXPECT_TRUE(child.IsActiveSelf());
  EXPECT_FALSE(child.IsActiveInTree());
  child.GetTransform().SetParent(nullptr);
  EXPECT_TRUE(child.IsActiveInTree());
}

TEST(TransformTest, ComponentLookupsInHierarchyOrder) {
  struct Tagged : Behaviour {};
  test::TestWorld world;
  SceneObject& root = world.scene().CreateObject("Root");
  auto& a = world.Add<Tagged>("A", &root.GetTransform());
  auto& b = world.Add<Tagged>("B", &root.GetTransform());
  auto& c = world.Add<Tagged>("C", &a.GetTransform());
  // Hides B alone from the default searches; C hangs under A and is still found.
  b.GetSceneObject().SetActive(false);
  auto active = root.FindAllInSubtree<Tagged>();
  ASSERT_EQ(active.size(), 2u);
  EXPECT_EQ(active[0].TryGet(), &a);
  EXPECT_EQ(active[1].TryGet(), &c);
  EXPECT_EQ(root.FindAllInSubtree<Tagged>(SubtreeSearch::IncludeInactive).size(), 3u);
  EXPECT_EQ(world.scene().FindComponents<Tagged>().size(), 2u);
  EXPECT_EQ(world.scene().FindComponents<Tagged>(SubtreeSearch::IncludeInactive).size(), 3u);
  EXPECT_EQ(world.scene().FindComponent<Tagged>().TryGet(), &a);
}

}  // namespace
}  // namespace tiedown
