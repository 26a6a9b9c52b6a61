#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "PhysicsScene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Rope.h"

namespace tiedown {
namespace {

using test::PhysicsScene;
using Motion = PhysicsScene::Motion;

Transform& Point(PhysicsScene& s, const char* name, Vec3 at, Transform* parent = nullptr) {
  Transform& t = s.world.scene().CreateObject(name, parent).GetTransform();
  t.SetPosition(at);
  return t;
}

Rope& AddRope(PhysicsScene& s, Transform& pin, Transform& lockEnd, float length, bool active = true) {
  SceneObject& object = s.world.scene().CreateObject("Rope");
  object.SetActive(active);
  Rope& rope = object.AddComponent<Rope>();
  rope.pin = RefTo(pin);
  rope.lockEnd = RefTo(lockEnd);
  rope.length = length;
  return rope;
}

TEST(RopeTest, HangsBetweenTwoPointsAndFollowsAMovedEnd) {
  PhysicsScene s;
  Transform& pin = Point(s, "Pin", {-2, 3, 0});
  Transform& lock = Point(s, "Lock", {2, 3, 0});
  Rope& rope = AddRope(s, pin, lock, 5);
  EXPECT_TRUE(rope.Joints().empty()) << "built at the next step";
  s.Steps(150);

  const std::vector<Vec3>& joints = rope.Joints();
  ASSERT_EQ(joints.size(), 16u);
  EXPECT_LT(Vec3::Distance(joints.front(), pin.Position()), 0.02f);
  EXPECT_LT(Vec3::Distance(joints.back(), lock.Position()), 0.02f);
  const Vec3 middle = (joints[7] + joints[8]) * 0.5f;
  EXPECT_LT(middle.y, 3 - 0.8f) << "the middle sags well below the line";
  EXPECT_NEAR(middle.x, 0, 0.1f) << "about the middle (lightly damped, it still swings a little)";
  EXPECT_NEAR(middle.z, 0, 1e-3f) << "stays in its plane";
  for (std::size_t i = 1; i < joints.size(); ++i)
    EXPECT_NEAR(Vec3::Distance(joints[i - 1], joints[i]), 5.0f / 15, 0.01f) << "joint " << i;

  // A dragged end, kept within reach, is followed.
  const Vec3 wanted = rope.ClampToReach({12, 3, 0});
  EXPECT_NEAR(Vec3::Distance(wanted, pin.Position()), Rope::kReachFactor * 5, 1e-4f);
  EXPECT_EQ(rope.ClampToReach({1, 2, 0}), (Vec3{1, 2, 0})) << "within reach: as it is";
  lock.SetPosition({1, 2, 0});
  s.Steps(50);
  EXPECT_LT(Vec3::Distance(rope.Joints().back(), lock.Position()), 0.02f);
}

TEST(RopeTest, CarriesABoxTiedToItsEndThroughARebuildOfTheBox) {
  PhysicsScene s;
  Transform& pin = Point(s, "Pin", {0, 5, 0});
  BoxCollider& box = s.Box("Box", {0.5f, 3, 0}, {0.4f, 0.4f, 0.4f});
  PhysicsScene::Body(box).mass = 2;
  // Tied to a point on its top face: a transform under the body.
  Transform& tie = Point(s, "Tie", {0.5f, 3.2f, 0}, &box.GetTransform());
  Rope& rope = AddRope(s, pin, tie, 2);
  s.Steps(150);
  EXPECT_NEAR(Vec3::Distance(tie.Position(), pin.Position()), 2, 0.05f) << "hangs at the rope's length";
  EXPECT_LT(Vec3::Distance(rope.Joints().back(), tie.Position()), 0.02f);

  // A collider joining the box rebuilds its body; the rope lets go and takes hold of the new one.
  box.GetSceneObject().AddComponent<SphereCollider>().radius = 0.1f;
  s.Steps(50);
  EXPECT_NEAR(Vec3::Distance(tie.Position(), pin.Position()), 2, 0.05f);
  EXPECT_LT(Vec3::Distance(rope.Joints().back(), tie.Position()), 0.02f);
}

/// A kinematic bed (2.4 x 0.3 x 6, driven along +z) with two 10 kg boxes; the rope is pinned
/// behind the left box, its lock end dragged over the box to a point in front of it and tied to
/// the bed there, then tightened.
struct Ride {
  static constexpr float kTopY = 0.15f;

  PhysicsScene s;
  BoxCollider& bed = s.Box("Bed", {0, 0, 0}, {2.4f, 0.3f, 6}, Motion::Kinematic);
  BoxCollider& tied = s.Box("Tied", {-0.6f, kTopY + 0.4f, 0}, {0.8f, 0.8f, 0.8f});
  BoxCollider& loose = s.Box("Loose", {0.6f, kTopY + 0.4f, 0}, {0.8f, 0.8f, 0.8f});
  Transform& pin = Point(s, "Pin", {-0.6f, kTopY, -0.6f}, &bed.GetTransform());
  Transform& lock = Point(s, "Lock", {-0.6f, 2.6f, -0.6f});
  Rope& rope = AddRope(s, pin, lock, 2.6f);
  float z = 0, speed = 0;

  Ride() {
    PhysicsScene::Body(tied).mass = PhysicsScene::Body(loose).mass = 10;
    s.Steps(5);
    Drag({-0.6f, 2.0f, 0.6f}, 20);
    Drag({-0.6f, kTopY, 0.6f}, 20);
    lock.SetParent(&bed.GetTransform(), true);
    s.Steps(15);
    rope.Tighten(0.9f);
    s.Steps(20);
  }

  void Drag(Vec3 to, int steps) {
    const Vec3 from = lock.Position();
    for (int i = 1; i <= steps; ++i) {
      lock.SetPosition(rope.ClampToReach(Vec3::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps))));
      s.Steps(1);
    }
  }

  /// Speeds up (or slows down) by `acceleration` m/s² for `seconds`, not below zero.
  void Drive(float acceleration, float seconds) {
    const int steps = static_cast<int>(seconds / PhysicsScene::kStep + 0.5f);
    for (int i = 0; i < steps; ++i) {
      speed = std::max(0.0f, speed + acceleration * PhysicsScene::kStep);
      z += speed * PhysicsScene::kStep;
      PhysicsScene::Body(bed).MovePosition({0, 0, z});
      s.Steps(1);
    }
  }

  /// Where a box sits on the bed, in the bed's frame.
  Vec3 OnBed(const BoxCollider& box) const { return PhysicsScene::At(box) - PhysicsScene::At(bed); }
};

TEST(RopeTest, TiedBoxStaysOnABedThatBrakesHardWhileAnUntiedOneSlidesOff) {
  Ride ride;
  ASSERT_EQ(ride.rope.Joints().size(), 16u);
  EXPECT_LT(ride.rope.NaturalLength(), 2.6f * 0.95f) << "tightened";
  EXPECT_GT(ride.OnBed(ride.tied).y, 0.5f) << "the rope lies on the box, not under it";
  EXPECT_GT(ride.rope.Joints()[7].y, Ride::kTopY + 0.8f) << "over the box's top";

  // Up to 8 m/s gently enough for friction alone (2 m/s²), then to 0 in half a second.
  ride.Drive(2, 4);
  ASSERT_NEAR(ride.speed, 8, 1e-3f);
  EXPECT_NEAR(ride.OnBed(ride.loose).z, 0, 0.2f) << "held by friction while speeding up";
  ride.Drive(-16, 0.5f);
  ride.Drive(0, 0.5f);

  const Vec3 tied = ride.OnBed(ride.tied), loose = ride.OnBed(ride.loose);
  EXPECT_NEAR(tied.y, 0.55f, 0.05f) << "still on the bed";
  EXPECT_LT(tied.z, 0.4f) << "held by the rope";
  EXPECT_TRUE(loose.z > 3 || loose.y < 0) << "thrown off the front: " << loose.z << ", " << loose.y;
  const std::vector<Vec3>& joints = ride.rope.Joints();
  EXPECT_LT(Vec3::Distance(joints.front(), ride.pin.Position()), 0.05f);
  EXPECT_LT(Vec3::Distance(joints.back(), ride.lock.Position()), 0.05f);
}

TEST(RopeTest, IdenticalRunsGiveBitIdenticalJoints) {
  Ride first, second;
  first.Drive(4, 0.5f);
  second.Drive(4, 0.5f);
  const std::vector<Vec3>& a = first.rope.Joints();
  const std::vector<Vec3>& b = second.rope.Joints();
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)), 0);
}

// A rope hanging slack between two points, tightened to a fraction of the way it hangs (its
// route), is that long at rest, and its joints close in to that length spread evenly over its
// segments once the tightening's steps are over.
TEST(RopeTest, ATightenedRopeSettlesAtTheFractionOfItsRoute) {
  for (const float fraction : {1.0f, 0.9f, 0.8f}) {
    SCOPED_TRACE(fraction);
    PhysicsScene s;
    Transform& pin = Point(s, "Pin", {-0.3f, 3, 0});
    Transform& lock = Point(s, "Lock", {0.3f, 3, 0});
    Rope& rope = AddRope(s, pin, lock, 4);
    s.Steps(150);
    const std::vector<Vec3>& joints = rope.Joints();
    ASSERT_EQ(joints.size(), 16u);
    float route = Vec3::Distance(pin.Position(), joints.front()) + Vec3::Distance(joints.back(), lock.Position());
    for (std::size_t i = 1; i < joints.size(); ++i) route += Vec3::Distance(joints[i - 1], joints[i]);

    rope.Tighten(fraction);
    EXPECT_NEAR(rope.NaturalLength(), fraction * route, 1e-4f * route);
    s.Steps(Rope::kTightenSteps + 40);
    const std::vector<Vec3>& settled = rope.Joints();
    float spread = 0;
    for (std::size_t i = 1; i < settled.size(); ++i) spread += Vec3::Distance(settled[i - 1], settled[i]);
    EXPECT_NEAR(spread, fraction * route, 0.01f * route) << "the joints closed in to the new spacing";
  }
}

// Taken out of the simulation while enabled, a rope costs the world nothing and has no chain;
// put back, it is built afresh at the next step from where its ends are then.
TEST(RopeTest, ARopeNotSimulatedLeavesTheWorldAndComesBackBuiltAfresh) {
  PhysicsScene s;
  Transform& pin = Point(s, "Pin", {-1, 3, 0});
  Transform& lock = Point(s, "Lock", {1, 3, 0});
  Rope& rope = AddRope(s, pin, lock, 2.2f);
  s.Steps(1);
  const std::size_t withRope = s.physics.SimulatedObjectCount();
  rope.SetSimulated(false);
  EXPECT_TRUE(rope.Enabled());
  EXPECT_FALSE(rope.InWorld());
  EXPECT_TRUE(rope.Joints().empty());
  s.Steps(1);
  EXPECT_EQ(s.physics.SimulatedObjectCount(), withRope - 15);
  rope.SetEnabled(false);
  rope.SetEnabled(true);
  EXPECT_FALSE(rope.InWorld()) << "enabling does not put it back";
  lock.SetPosition({1, 1, 0});
  rope.SetSimulated(true);
  s.Steps(1);
  ASSERT_EQ(rope.Joints().size(), 16u);
  EXPECT_EQ(s.physics.SimulatedObjectCount(), withRope);
  EXPECT_LT(Vec3::Distance(rope.Joints().back(), lock.Position()), 0.05f);
}

// A box stands across the line from pin to lock end. Laid taut, the rope goes over it rather
// than through it, tightened to the fraction of its laid route; and however the end was
// dragged there first (passing through everything, as a carried rope does), the chain comes
// to rest bit for bit the same.
struct LaidOverABox {
  PhysicsScene s;
  BoxCollider& ground = s.Box("Ground", {0, -0.5f, 0}, {10, 1, 10}, Motion::Static);
  BoxCollider& box = s.Box("Box", {0, 0.4f, 0}, {0.8f, 0.8f, 0.8f});
  Transform& pin = Point(s, "Pin", {-1.5f, 0.3f, 0});
  Transform& lock = Point(s, "Lock", {-1.5f, 0, 0});
  Rope& rope = AddRope(s, pin, lock, 3.6f);

  /// `buildFirst`: the laying is built before the next step, as a level's loading may.
  explicit LaidOverABox(Vec3 detour, bool buildFirst = false) {
    PhysicsScene::Body(box).mass = 10;
    rope.mask = 0;
    s.Steps(30);
    for (const Vec3 to : {detour, Vec3{1.5f, 0.3f, 0}}) {
      lock.SetPosition(to);
      s.Steps(15);
    }
    rope.mask = Collider::kAllGroups;
    rope.LayTaut(lock.Position(), 0.95f);
    if (buildFirst) {
      s.physics.Build();
      laidBeforeAStep = rope.Joints();
    }
    s.Steps(Rope::kTightenSteps + 40);
  }
  std::vector<Vec3> laidBeforeAStep;
};

TEST(RopeTest, ALaidRopeGoesOverWhatIsInItsWayAndRestsTheSameHoweverItWasDragged) {
  LaidOverABox first({0, 2, 0}), second({0.5f, 1.2f, 0.8f});
  const std::vector<Vec3>& a = first.rope.Joints();
  ASSERT_EQ(a.size(), 16u);
  EXPECT_GT(a[7].y, 0.8f) << "over the box's top";
  EXPECT_LT(Vec3::Distance(a.front(), first.pin.Position()), 0.02f);
  EXPECT_LT(Vec3::Distance(a.back(), first.lock.Position()), 0.02f);
  // Taut over the box: straight from each end up to the box's top edge (0.56 m above the ends,
  // 1.05 m along) and across its 0.8 m top, about 3.3 m, where the straight line is 3 m.
  EXPECT_GT(first.rope.NaturalLength(), 0.95f * 3.2f);
  EXPECT_LT(first.rope.NaturalLength(), 0.95f * 3.4f) << "taut over it, not down its sides";
  const std::vector<Vec3>& b = second.rope.Joints();
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)), 0) << "the drag's detour is forgotten";
}

// Built ahead of its step, the laid rope is there at once, and the steps after go as they would
// have: a level's loading can take the cost off its first frame.
TEST(RopeTest, ALayingBuiltBeforeItsStepStepsTheSame) {
  LaidOverABox stepped({0, 2, 0}), built({0, 2, 0}, true);
  ASSERT_EQ(built.laidBeforeAStep.size(), 16u);
  EXPECT_GT(built.laidBeforeAStep[7].y, 0.8f) << "laid over the box before any step";
  const std::vector<Vec3>& a = stepped.rope.Joints();
  const std::vector<Vec3>& b = built.rope.Joints();
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)), 0);
}

// Two boxes brought to one pose by different ways (a fall from different heights, then set by
// hand at rest): after a restart the world steps them bit-identically, which the contacts and
// warm starts they gathered on the way would otherwise prevent.
TEST(PhysicsWorldRestartTest, TheSamePosesStepTheSameHoweverTheyWereReached) {
  std::vector<Vec3> ends;
  for (const float height : {0.6f, 1.5f}) {
    PhysicsScene s;
    s.Box("Ground", {0, -0.5f, 0}, {10, 1, 10}, Motion::Static);
    BoxCollider& box = s.Box("Box", {0, height, 0}, {0.8f, 0.8f, 0.8f});
    RigidBody& body = PhysicsScene::Body(box);
    s.Steps(60);
    box.GetTransform().SetPosition({0.1f, 0.45f, 0});
    box.GetTransform().SetRotation(Quat::FromEuler({0, 10, 0}));
    body.SetLinearVelocity({1, 0, 0});
    body.SetAngularVelocity({});
    s.physics.Restart();
    s.Steps(30);
    ends.push_back(PhysicsScene::At(box));
    EXPECT_GT(ends.back().x, 0.15f) << "slid on from its new pose at its new speed";
  }
  EXPECT_EQ(std::memcmp(&ends[0], &ends[1], sizeof(Vec3)), 0);
}

enum class Ending { DestroyRope, DestroyObject, Deactivate, DestroyPinBody };

std::string EndingName(const ::testing::TestParamInfo<Ending>& ending) {
  constexpr const char* kNames[] = {"DestroyRope", "DestroyObject", "Deactivate", "DestroyPinBody"};
  return kNames[static_cast<int>(ending.param)];
}

class RopeEndingTest : public ::testing::TestWithParam<Ending> {};

INSTANTIATE_TEST_SUITE_P(Ways, RopeEndingTest,
                         ::testing::Values(Ending::DestroyRope, Ending::DestroyObject, Ending::Deactivate,
                                           Ending::DestroyPinBody), EndingName);

// Built when its object is activated, along the line as it stands then; gone from the world,
// joints and all, when it or what it is fixed to goes, with the simulation going on.
TEST_P(RopeEndingTest, LeavesTheWorldAsItWasBefore) {
  PhysicsScene s;
  s.Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, Motion::Static);
  BoxCollider& post = s.Box("Post", {-2, 1, 0}, {0.2f, 2, 0.2f}, Motion::Kinematic);
  Transform& lock = Point(s, "Lock", {2, 2, 0});
  Rope& rope = AddRope(s, post.GetTransform(), lock, 4.2f, false);
  s.Steps(2);
  const std::size_t before = s.physics.SimulatedObjectCount();

  post.GetTransform().SetPosition({-2, 1.5f, 0});
  s.Steps(1);
  rope.GetSceneObject().SetActive(true);
  s.Steps(1);
  ASSERT_EQ(s.physics.SimulatedObjectCount(), before + 15);
  EXPECT_LT(Vec3::Distance(rope.Joints().front(), {-2, 1.5f, 0}), 0.02f) << "laid from where the pin is now";
  for (int i = 0; i < 10; ++i) {
    PhysicsScene::Body(post).MovePosition({-2, 1.5f, 0.05f * static_cast<float>(i)});
    s.Steps(1);
  }
  EXPECT_LT(Vec3::Distance(rope.Joints().front(), PhysicsScene::At(post)), 0.02f) << "rides with its body";

  switch (GetParam()) {
    case Ending::DestroyRope: s.world.scene().Destroy(rope); break;
    case Ending::DestroyObject: s.world.scene().Destroy(rope.GetSceneObject()); break;
    case Ending::Deactivate: rope.GetSceneObject().SetActive(false); break;
    case Ending::DestroyPinBody: s.world.scene().Destroy(post.GetSceneObject()); break;
  }
  s.Steps(20);
  if (GetParam() == Ending::DestroyPinBody) {
    EXPECT_EQ(s.physics.SimulatedObjectCount(), before - 1 + 15) << "the rope stays, its pin end loose";
    EXPECT_LT(rope.Joints().front().y, 1.2f) << "falls from where the pin was";
    EXPECT_LT(Vec3::Distance(rope.Joints().back(), lock.Position()), 0.02f);
    s.world.scene().Destroy(rope);
    s.Steps(1);
    EXPECT_EQ(s.physics.SimulatedObjectCount(), before - 1);
    return;
  }
  EXPECT_EQ(s.physics.SimulatedObjectCount(), before);
  if (GetParam() == Ending::Deactivate) {
    EXPECT_TRUE(rope.Joints().empty());
    rope.GetSceneObject().SetActive(true);
    s.Steps(1);
    EXPECT_EQ(s.physics.SimulatedObjectCount(), before + 15) << "built again";
    EXPECT_NEAR(rope.NaturalLength(), 4.2f, 1e-4f);
  }
}

}  // namespace
}  // namespace tiedown
