// A cylinder is round across its axis and flat along it: it rests on its side at its radius,
// rolls down a slope when lying across it, and stays put like a box otherwise.
#include <gtest/gtest.h>

#include "PhysicsScene.h"
#include "platform/physics/internal/CylinderCollider.h"

namespace tiedown {
namespace {

using test::PhysicsScene;
using Motion = PhysicsScene::Motion;

CylinderCollider& Cylinder(PhysicsScene& s, Vec3 at, CapsuleAxis axis) {
  SceneObject& object = s.world.scene().CreateObject("Drum");
  object.GetTransform().SetPosition(at);
  object.AddComponent<RigidBody>();
  auto& drum = object.AddComponent<CylinderCollider>();
  drum.radius = 0.3f;
  drum.height = 1.2f;
  drum.axis = axis;
  drum.friction = 0.8f;
  return drum;
}

struct Lie {
  CapsuleAxis axis;
  float restHeight;  // of its centre above the floor
  bool rollsDownhill;
};

class CylinderColliderTest : public ::testing::TestWithParam<Lie> {};

INSTANTIATE_TEST_SUITE_P(Axes, CylinderColliderTest,
                         ::testing::Values(Lie{CapsuleAxis::X, 0.3f, true}, Lie{CapsuleAxis::Y, 0.6f, false},
                                           Lie{CapsuleAxis::Z, 0.3f, false}));

TEST_P(CylinderColliderTest, RestsAtItsSizeOnAFloor) {
  PhysicsScene s;
  s.Box("Floor", {0, -0.5f, 0}, {10, 1, 10}, Motion::Static);
  CylinderCollider& drum = Cylinder(s, {0, 1.5f, 0}, GetParam().axis);
  s.Steps(200);
  EXPECT_NEAR(PhysicsScene::At(drum).y, GetParam().restHeight, 0.02f);
  EXPECT_NEAR(PhysicsScene::Body(drum).LinearVelocity().Length(), 0, 0.05f);
}

// The slope falls towards -z, gently enough that the grip holds anything that cannot roll.
TEST_P(CylinderColliderTest, RollsDownASlopeOnlyWhenLyingAcrossIt) {
  PhysicsScene s;
  BoxCollider& slope = s.Box("Slope", {0, -0.5f, 0}, {10, 1, 20}, Motion::Static);
  slope.friction = 0.8f;
  slope.GetTransform().SetRotation(Quat::AngleAxis(-8, {1, 0, 0}));
  CylinderCollider& drum = Cylinder(s, {0, GetParam().restHeight + 0.05f, 0}, GetParam().axis);
  s.Steps(100);
  const float travelled = -PhysicsScene::At(drum).z;
  if (GetParam().rollsDownhill)
    EXPECT_GT(travelled, 1.0f) << "rolls downhill";
  else
    EXPECT_LT(std::fabs(travelled), 0.2f) << "held by its grip";
}

}  // namespace
}  // namespace tiedown
