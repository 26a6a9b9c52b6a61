/*
 * Runs small scenes for a known number of fixed steps and checks where the bodies end up: at rest,
 * carried, braked, pushed, reparented or taken out. Expected values come from sizes and from speed
 * times the 0.02-second step, with tolerances where contacts are involved. Kinematic bodies are
 * driven by calling MovePosition before each step, while dynamic ones are left to the simulation
 * or given a velocity or a new position. Raycasts and the simulated object count show what is in
 * the world.
 */
#include <gtest/gtest.h>

#include "PhysicsScene.h"

namespace tiedown {
namespace {

using test::PhysicsScene;
using Motion = PhysicsScene::Motion;

TEST(RigidBodyTest, FallingBoxComesToRestOnAStaticBox) {
  PhysicsScene s;
  s.Box("Ground", {0, 0, 0}, {10, 1, 10}, Motion::Static);
  BoxCollider& box = s.Box("Box", {0.3f, 4, -0.2f}, {1, 1, 1});
  // A tenth of a second: gravity alone gives nearly 1 m/s downwards, so the 0.5 checked below
  // leaves a wide margin.
  s.Steps(5);
  EXPECT_LT(PhysicsScene::At(box).y, 4) << "falls";
  EXPECT_LT(PhysicsScene::Body(box).LinearVelocity().y, -0.5f);

  s.Steps(150);
  const Vec3 rest = PhysicsScene::At(box);
  EXPECT_NEAR(rest.y, 1.0f, 0.01f) << "half its height above the ground's top face";
  EXPECT_NEAR(rest.x, 0.3f, 1e-3f);
  EXPECT_NEAR(rest.z, -0.2f, 1e-3f);
  EXPECT_NEAR(PhysicsScene::Body(box).LinearVelocity().Length(), 0, 1e-2f);
  EXPECT_LT(Quat::Angle(box.GetTransform().Rotation(), Quat::Identity()), 0.5f);
}

TEST(RigidBodyTest, BodyWithoutGravityKeepsItsVelocityAndGameCodeCanPlaceIt) {
  PhysicsScene s;
  BoxCollider& box = s.Box("Floating", {0, 5, 0}, {1, 1, 1});
  RigidBody& body = PhysicsScene::Body(box);
  body.pulledByGravity = false;
  body.SetEnabled(false);  // fields are read when the body joins
  body.SetEnabled(true);
  body.SetLinearVelocity({1, 0, 0});
  // One second at 1 m/s, hence x = 1.0. Noticeable damping would miss the tolerance.
  s.Steps(50);
  EXPECT_NEAR(PhysicsScene::At(box).x, 1.0f, 1e-3f);
  EXPECT_NEAR(PhysicsScene::At(box).y, 5.0f, 1e-5f);

  box.GetTransform().SetPosition({-3, 2, 0});  // a placement by game code moves the body there
  // The placement must not cost the body its velocity: one more step at 1 m/s takes it from -3 to
  // -2.98.
  s.Steps(1);
  EXPECT_NEAR(PhysicsScene::At(box).x, -3 + PhysicsScene::kStep, 1e-4f);
  EXPECT_NEAR(PhysicsScene::At(box).y, 2, 1e-5f);
}

// The parameter is the number of steps before the bed moves: 25 is half a second, 250 is five
// seconds.
class KinematicPlatformTest : public ::testing::TestWithParam<int> {};

// Waiting long enough for the cargo to fall asleep on the bed (a level being set up) must not
// leave it floating in the air once the bed moves off.
INSTANTIATE_TEST_SUITE_P(AfterWaiting, KinematicPlatformTest, ::testing::Values(25, 250));

TEST_P(KinematicPlatformTest, CarriesABoxSidewaysWithoutLosingOrLaunchingIt) {
  PhysicsScene s;
  BoxCollider& bed = s.Box("Bed", {0, 0, 0}, {4, 0.5f, 4}, Motion::Kinematic);
  // Starts exactly in contact: the bed's top is at 0.25 and half the cargo's height is 0.5.
  BoxCollider& cargo = s.Box("Cargo", {0, 0.75f, 0}, {1, 1, 1});
  s.Steps(GetParam());
  ASSERT_NEAR(PhysicsScene::At(cargo).y, 0.75f, 0.01f) << "placed without a kick";

  // Accelerate to 3 m/s over two seconds, gently enough for the default friction (0.25
  // combined holds 2.4 m/s²), then hold the speed.
  float speed = 0, x = 0, highest = 0;
  // Each step adds 1.5 * 0.02 = 0.03 m/s, so 3 m/s is reached after 100 steps and the last 50
  // cruise.
  for (int i = 0; i < 150; ++i) {
    speed = std::min(3.0f, speed + 1.5f * PhysicsScene::kStep);
    x += speed * PhysicsScene::kStep;
    // The target is where the bed should be at the end of the coming step, so it is set before
    // stepping. It comes from the summed x and not from the bed's own position, which lets the
    // check below compare the two.
    PhysicsScene::Body(bed).MovePosition({x, 0, 0});
    s.Steps(1);
    EXPECT_NEAR(PhysicsScene::At(bed).x, x, 1e-5f) << "the transform holds the target after the step";
    highest = std::max(highest, PhysicsScene::At(cargo).y);
  }
  EXPECT_NEAR(PhysicsScene::At(cargo).x - x, 0, 0.15f) << "rides with the bed";
  EXPECT_NEAR(PhysicsScene::Body(cargo).LinearVelocity().x, 3.0f, 0.05f);
  EXPECT_LT(highest, 0.8f) << "not launched";
}

// A bed that stops from 3 m/s at 4 m/s²: the box stays only when the two frictions' product
// times g beats the deceleration.
struct GripCase {
  float bedFriction, cargoFriction;
  bool holds;
};
class FrictionTest : public ::testing::TestWithParam<GripCase> {};
INSTANTIATE_TEST_SUITE_P(Grip, FrictionTest,
                         ::testing::Values(GripCase{0.5f, 0.5f, false},   // the default 0.25 holds 2.45 m/s²
                                           GripCase{0.8f, 0.7f, true},    // 0.56 holds 5.5 m/s²
                                           GripCase{1.0f, 0.0f, false}));  // one icy surface is enough to slide

TEST_P(FrictionTest, BrakingBedKeepsTheBoxOnlyWhenTheGripBeatsTheDeceleration) {
  PhysicsScene s;
  BoxCollider& bed = s.Box("Bed", {0, 0, 0}, {20, 0.5f, 4}, Motion::Kinematic);
  BoxCollider& cargo = s.Box("Cargo", {0, 0.75f, 0}, {1, 1, 1});
  bed.friction = GetParam().bedFriction;
  cargo.friction = GetParam().cargoFriction;
  // Cruise first, so the box moves with the bed before the brake.
  float speed = 3, x = 0;
  // The box gets the bed's speed directly, because the case with zero friction could never pick it
  // up from the bed.
  PhysicsScene::Body(cargo).SetLinearVelocity({speed, 0, 0});
  for (int i = 0; i < 25; ++i) {
    x += speed * PhysicsScene::kStep;
    PhysicsScene::Body(bed).MovePosition({x, 0, 0});
    s.Steps(1);
  }
  // Whatever offset the cruise left is taken out, so that only sliding under the brake counts.
  const float before = PhysicsScene::At(cargo).x - x;
  // Speed drops by 0.08 a step, so the bed stops in 38 steps after about 1.1 m and stands still
  // for the rest. A grip of 0.25 slows the box at only 2.45 m/s², which takes about 1.8 m: it
  // slides some 0.7 m, well past the 0.2 checked.
  for (int i = 0; i < 100; ++i) {
    speed = std::max(0.0f, speed - 4.0f * PhysicsScene::kStep);
    x += speed * PhysicsScene::kStep;
    PhysicsScene::Body(bed).MovePosition({x, 0, 0});
    s.Steps(1);
  }
  const float slid = PhysicsScene::At(cargo).x - x - before;
  if (GetParam().holds) EXPECT_NEAR(slid, 0, 0.05f);
  else EXPECT_GT(slid, 0.2f);
}

TEST(RigidBodyTest, KinematicPusherMovesADynamicBoxAheadOfIt) {
  PhysicsScene s;
  s.Box("Ground", {0, -0.5f, 0}, {40, 1, 10}, Motion::Static);
  // The pusher's front face starts at -1.9 and the box's rear face at -0.5, so contact comes after
  // about 18 of the 75 moves. All 75 together cover 6 m, from -2 to 4.
  BoxCollider& pusher = s.Box("Pusher", {-2, 0.5f, 0}, {0.2f, 1, 2}, Motion::Kinematic);
  BoxCollider& box = s.Box("Box", {0, 0.5f, 0}, {1, 1, 1});
  s.Steps(10);
  // 4 m/s: 8 cm a step, 2 cm a substep; the box must be pushed, never passed through.
  for (int i = 0; i < 75; ++i) {
    PhysicsScene::Body(pusher).MovePosition(PhysicsScene::At(pusher) + Vec3{0.08f, 0, 0});
    s.Steps(1);
  }
  EXPECT_NEAR(PhysicsScene::At(pusher).x, 4, 1e-3f);
  // Touching, the centres are 0.1 + 0.5 = 0.6 apart; 0.55 allows for a slight overlap.
  EXPECT_GT(PhysicsScene::At(box).x, PhysicsScene::At(pusher).x + 0.55f) << "in front of the pusher";
  EXPECT_NEAR(PhysicsScene::At(box).y, 0.5f, 0.05f);
}

TEST(RigidBodyTest, ReparentedBodyKeepsItsWorldSpaceMotionUnderAMovingParent) {
  PhysicsScene s;
  BoxCollider& free = s.Box("Free", {-5, 10, 0}, {1, 1, 1});
  // A twin at the same height, 10 units away so that the two never touch; only the parent differs
  // later.
  BoxCollider& adopted = s.Box("Adopted", {5, 10, 0}, {1, 1, 1});
  SceneObject& carrier = s.world.scene().CreateObject("Carrier");
  s.Steps(5);
  // Done while the body is already falling, so a reparenting that lost its speed would show
  // against the twin.
  adopted.GetTransform().SetParent(&carrier.GetTransform(), true);
  (void)s.physics.Raycast({0, 20, 0}, {0, -1, 0}, 1);  // a ray between steps syncs placements too
  // The carrier ends at x = 10, which would take a dragged body to 15.
  for (int i = 0; i < 20; ++i) {
    carrier.GetTransform().SetPosition({0.5f * static_cast<float>(i + 1), 0, 0});
    s.Steps(1);
  }
  // Compared exactly: nothing pushes the body sideways, and both twins go through the same
  // arithmetic in y.
  EXPECT_EQ(PhysicsScene::At(adopted).x, 5) << "the parent's moves do not drag it";
  EXPECT_EQ(PhysicsScene::At(adopted).y, PhysicsScene::At(free).y) << "falls exactly as its twin";
  // Two frozen bodies would pass the equality above, so this makes sure that they fell: half a
  // second is about 1.2 units.
  EXPECT_LT(PhysicsScene::At(adopted).y, 9);
}

TEST(RigidBodyTest, CollidersOnChildrenMakeOneBodyWithTheirParent) {
  PhysicsScene s;
  s.Box("Ground", {0, 0, 0}, {10, 1, 10}, Motion::Static);
  // A dumbbell: two spheres on children of a body, falling flat onto the ground.
  SceneObject& root = s.world.scene().CreateObject("Dumbbell");
  root.GetTransform().SetPosition({0, 3, 0});
  auto& body = root.AddComponent<RigidBody>();
  for (float side : {-1.0f, 1.0f}) {
    SceneObject& end = s.world.scene().CreateObject("End", &root.GetTransform());
    end.GetTransform().SetLocalPosition({side, 0, 0});
    end.AddComponent<SphereCollider>().radius = 0.25f;
  }
  s.Steps(150);
  EXPECT_EQ(s.physics.SimulatedObjectCount(), 2u) << "the ground and one body";
  // The ground's top at 0.5 plus the spheres' radius of 0.25. The root has no collider of its own
  // and is held up by those of its children.
  EXPECT_NEAR(root.GetTransform().Position().y, 0.75f, 0.01f);
  EXPECT_NEAR(body.LinearVelocity().Length(), 0, 1e-2f);
  // A collider on a child reports the body of its parent.
  EXPECT_EQ(root.GetTransform().Child(0).GetSceneObject().GetComponent<Collider>()->AttachedBody(), RefTo(body));
}

TEST(RigidBodyTest, DisabledOrDestroyedCollidersAndBodiesLeaveTheSimulation) {
  PhysicsScene s;
  BoxCollider& wall = s.Box("Wall", {0, 0, 5}, {4, 4, 1}, Motion::Static);
  BoxCollider& box = s.Box("Box", {0, 0, 2}, {1, 1, 1});
  // Without gravity the box stays in the ray's path. The field is read when the body joins, so the
  // body is switched off and on again.
  PhysicsScene::Body(box).pulledByGravity = false;
  PhysicsScene::Body(box).SetEnabled(false);
  PhysicsScene::Body(box).SetEnabled(true);
  // Probes the line through both boxes, from z = -5 to 15: the box's front face is at 1.5 and the
  // wall's at 4.5, so the box hides the wall while it is in the world. Called straight after a
  // switch, it also shows that the change needs no step to take effect.
  const auto hitName = [&] {
    auto hit = s.physics.Raycast({0, 0, -5}, {0, 0, 1}, 20);
    return hit ? hit->collider->GetSceneObject().Name() : std::string("nothing");
  };
  EXPECT_EQ(hitName(), "Box");
  EXPECT_EQ(s.physics.SimulatedObjectCount(), 2u);

  box.SetEnabled(false);
  EXPECT_EQ(hitName(), "Wall");
  EXPECT_EQ(s.physics.SimulatedObjectCount(), 1u) << "a body without an enabled collider is not simulated";
  box.SetEnabled(true);
  EXPECT_EQ(hitName(), "Box");

  // Only the body goes; the collider stays enabled and still stops rays, but steps no longer move
  // it.
  PhysicsScene::Body(box).SetEnabled(false);
  s.Steps(2);
  EXPECT_EQ(hitName(), "Box") << "static once its body is off";
  EXPECT_EQ(PhysicsScene::At(box).z, 2);

  s.world.scene().Destroy(box.GetSceneObject());
  s.Steps(1);
  EXPECT_EQ(hitName(), "Wall");
  // Deactivating the whole object takes its collider out as well, which leaves the world empty.
  wall.GetSceneObject().SetActive(false);
  EXPECT_EQ(hitName(), "nothing");
  EXPECT_EQ(s.physics.SimulatedObjectCount(), 0u);
  // Stepping an empty world must work too.
  s.Steps(2);
}

TEST(RigidBodyTest, AColliderEnabledWithoutAPhysicsWorldIsASetUpErrorThatEndsOnlyItsStep) {
  // A bare test world: unlike PhysicsScene, nothing here provides a PhysicsWorld.
  test::TestWorld world;
  world.Start();
  SceneObject& object = world.scene().CreateObject("Orphan");
  object.AddComponent<BoxCollider>();
  EXPECT_TRUE(world.log().Contains(LogLevel::Error, "PhysicsWorld"));
  // The component still exists after the error, but it has joined no world.
  EXPECT_FALSE(object.GetComponent<BoxCollider>()->InWorld());
  // Later frames must run on as usual with the orphan still in the scene.
  world.Frames(2);
}

}  // namespace
}  // namespace tiedown
