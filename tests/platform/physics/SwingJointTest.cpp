/*
 * Steps jointed bodies through a physics scene and checks that their anchors stay together, their
 * angles stay within limits, and what remains after a removal hangs on or falls. Join and Limb
 * only create components and set fields. The joint itself is built at the next step, so a test
 * steps the scene before it kicks a body or expects Holding(). Parting and AngleBetween reduce the
 * resulting poses to one distance or angle to compare. Chain is the two-joint fixture shared by
 * the removal tests and the repeat-run test.
 */
#include "platform/physics/SwingJoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "PhysicsScene.h"
#include "platform/physics/internal/CapsuleCollider.h"

namespace tiedown {
namespace {

using test::PhysicsScene;
using Motion = PhysicsScene::Motion;

// Degrees per radian: acos returns radians, while the limits and expected angles are in degrees.
constexpr float kDegrees = 57.29578f;

// Puts the joint on the limb's own object, with the anchor in the limb's frame. Without `to`,
// connectedBody is left unset and the limb is held by the world. A swing limit of 0 leaves the
// swing free, as the FreeSwingsPastLevel case expects. The fields may be set after AddComponent
// because nothing is built before the next step.
SwingJoint& Join(Collider& limb, Vec3 anchor, Collider* to = nullptr, float swingLimit = 0, float twistLimit = 0) {
  SwingJoint& joint = limb.GetSceneObject().AddComponent<SwingJoint>();
  joint.anchor = anchor;
  if (to) joint.connectedBody = to->GetComponent<RigidBody>();
  joint.swingLimit = swingLimit;
  joint.twistLimit = twistLimit;
  return joint;
}

/// A capsule `length` long standing along y at `centre`.
CapsuleCollider& Limb(PhysicsScene& s, const char* name, Vec3 centre, float length, Transform* parent = nullptr) {
  SceneObject& object = s.world.scene().CreateObject(name, parent);
  object.GetTransform().SetPosition(centre);
  object.AddComponent<RigidBody>();
  auto& capsule = object.AddComponent<CapsuleCollider>();
  capsule.radius = 0.05f;
  capsule.height = length;
  return capsule;
}

/// How far apart the joint's anchor is on its own body and on the connected one, which held it
/// at the same world point when it was built (`onConnected`, in the connected body's frame).
float Parting(const SwingJoint& joint, Vec3 onConnected) {
  // Dereferences connectedBody, so it suits only joints tied to a living body, not ones held by
  // the world.
  return Vec3::Distance(joint.GetTransform().LocalToWorld(joint.anchor),
                        joint.connectedBody->GetTransform().LocalToWorld(onConnected));
}

// Unsigned, from 0 to 180 degrees; neither vector may have zero length. Rounding can push the
// quotient slightly past 1, where acos would give NaN, hence the clamp.
float AngleBetween(Vec3 a, Vec3 b) {
  return std::acos(std::clamp(Vec3::Dot(a, b) / (a.Length() * b.Length()), -1.0f, 1.0f)) * kDegrees;
}

TEST(SwingJointTest, APendulumFixedToTheWorldSwingsThroughAndKeepsItsLength) {
  PhysicsScene s;
  // Held out level, 1 m from the pivot at (0, 3, 0).
  SphereCollider& bob = s.world.scene().CreateObject("Bob").AddComponent<SphereCollider>();
  bob.radius = 0.1f;
  bob.GetTransform().SetPosition({1, 3, 0});
  bob.GetSceneObject().AddComponent<RigidBody>();
  // The ball is at (1, 3, 0), so this anchor lands on the pivot at (0, 3, 0).
  SwingJoint& joint = Join(bob, {-1, 0, 0});
  EXPECT_FALSE(joint.Holding()) << "built at the next step";

  // The first two start from the ball's own starting y and x, so the minimums below only record
  // real movement.
  float lowest = 3, farthestBack = 1, worstLength = 0, worstPlane = 0;
  for (int i = 0; i < 150; ++i) {
    s.Steps(1);
    const Vec3 at = PhysicsScene::At(bob);
    lowest = std::min(lowest, at.y);
    farthestBack = std::min(farthestBack, at.x);
    // Taken at every step, so a brief stretch in mid-swing counts even if the length is right
    // again at the end.
    worstLength = std::max(worstLength, std::fabs(Vec3::Distance(at, {0, 3, 0}) - 1));
    worstPlane = std::max(worstPlane, std::fabs(at.z));
  }
  EXPECT_TRUE(joint.Holding());
  // The pivot's height less the 1 m length: 3 - 1 = 2.
  EXPECT_NEAR(lowest, 2, 0.01f) << "swung down through the bottom";
  EXPECT_LT(farthestBack, -0.9f) << "and up the other side, nearly as high";
  EXPECT_LT(worstLength, 0.01f);
  EXPECT_LT(worstPlane, 1e-4f);
}

// Two boxes overlapping by 0.4 m, the second held to the first at a point between them: they
// do not push each other apart where they overlap, yet land on the ground as one.
TEST(SwingJointTest, AJoinedPairStaysTogetherWithoutCollidingWithItself) {
  PhysicsScene s;
  s.Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, Motion::Static);
  BoxCollider& first = s.Box("First", {0, 2, 0}, {1, 1, 1});
  BoxCollider& second = s.Box("Second", {0.6f, 2, 0}, {1, 1, 1});
  // With gravity off, only a contact push or the joint itself could move the boxes during the
  // first 40 steps.
  for (Collider* box : {&first, &second}) PhysicsScene::Body(*box).pulledByGravity = false;
  // In world space the anchor is at x = 0.6 - 0.3 = 0.3, which is (0.3, 0, 0) in the first box's
  // frame, the point given to Parting below.
  SwingJoint& joint = Join(second, {-0.3f, 0, 0}, &first);
  s.Steps(40);
  EXPECT_LT(Vec3::Distance(PhysicsScene::At(first), {0, 2, 0}), 1e-4f) << "left alone where they overlap";
  EXPECT_LT(Vec3::Distance(PhysicsScene::At(second), {0.6f, 2, 0}), 1e-4f);

  // Now gravity acts on both, and the pair drops from 2 m.
  for (Collider* box : {&first, &second}) PhysicsScene::Body(*box).SetMotion(false, true);
  s.Steps(150);
  EXPECT_TRUE(joint.Holding());
  EXPECT_LT(Parting(joint, {0.3f, 0, 0}), 0.01f);
  for (Collider* box : {&first, &second}) {
    // The ground's top is at y = 0, so a box 1 m high rests with its centre at 0.5. The speed
    // check rules out one merely passing that height.
    EXPECT_NEAR(PhysicsScene::At(*box).y, 0.5f, 0.02f) << "rests on the ground: " << box->GetSceneObject().Name();
    EXPECT_LT(PhysicsScene::Body(*box).LinearVelocity().Length(), 0.05f);
  }
}

/// A limb hanging from the world, kicked one way; the widest angle it reaches.
struct LimitCase {
  const char* name;
  float swingLimit;
  float twistLimit;
  bool kickAboutItsAxis;  // else sideways
  // The lower bound shows that the kick really brought the limb to its limit, the upper one that
  // it was stopped there. A 30 degree cone allows 27 to 31.5. The free case ends at 180, the
  // largest angle the measurement can give.
  float widestAtLeast;
  float widestAtMost;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
  // raw bytes.
  friend void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }
};

class SwingJointLimitTest : public ::testing::TestWithParam<LimitCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, SwingJointLimitTest,
                         ::testing::Values(LimitCase{"FreeSwingsPastLevel", 0, 0, false, 90, 180},
                                           LimitCase{"Cone30", 30, 0, false, 27, 31.5f},
                                           LimitCase{"Cone60WithTwist", 60, 20, false, 57, 61.5f},
                                           LimitCase{"Twist20", 0, 20, true, 17, 21.5f},
                                           LimitCase{"Twist45InACone", 30, 45, true, 42, 46.5f}),
                         [](const auto& each) { return std::string(each.param.name); });

TEST_P(SwingJointLimitTest, KeepsTheLimbWithinItsLimits) {
  const LimitCase& c = GetParam();
  PhysicsScene s;
  CapsuleCollider& limb = Limb(s, "Limb", {0, 2, 0}, 0.6f);
  // The anchor is the limb's top end, at y = 2 + 0.3 = 2.3, where each step below expects it to
  // stay.
  Join(limb, {0, 0.3f, 0}, nullptr, c.swingLimit, c.twistLimit);
  // Builds the joint while the limb still stands upright, before the kick.
  s.Steps(1);
  RigidBody& body = PhysicsScene::Body(limb);
  if (c.kickAboutItsAxis)
    body.SetAngularVelocity({0, 8, 0});
  else
    body.SetLinearVelocity({3, 0, 0});

  float widest = 0;
  for (int i = 0; i < 100; ++i) {
    s.Steps(1);
    const Quat turn = limb.GetTransform().Rotation();
    // A unit quaternion's w is the cosine of half its angle: a 20 degree turn has w = 0.985, and 2
    // * acos(0.985) gives about 20 again. The sign is dropped because q and -q are the same turn.
    // This measures the whole rotation, so any swing adds to it, while the sideways cases measure
    // only the tilt of the limb's axis.
    const float angle = c.kickAboutItsAxis ? 2 * std::acos(std::min(1.0f, std::fabs(turn.w))) * kDegrees
                                           : AngleBetween(turn * Vec3::Up(), Vec3::Up());
    widest = std::max(widest, angle);
    EXPECT_LT(Vec3::Distance(limb.GetTransform().LocalToWorld({0, 0.3f, 0}), {0, 2.3f, 0}), 0.01f) << "step " << i;
  }
  EXPECT_GE(widest, c.widestAtLeast);
  EXPECT_LE(widest, c.widestAtMost);
}

// Authoring slips: each is said once, by the object's name, and the joint holds nothing.
TEST(SwingJointTest, AJointWithoutABodyOrOnItsOwnBodyWarnsOnceAndHoldsNothing) {
  PhysicsScene s;
  SceneObject& bare = s.world.scene().CreateObject("Bare");
  SwingJoint& unheld = bare.AddComponent<SwingJoint>();
  BoxCollider& box = s.Box("Box", {0, 2, 0}, {1, 1, 1});
  SwingJoint& self = Join(box, {}, &box);
  // Many steps rather than one, so a warning repeated at each step would push the count past the
  // two expected, one per joint.
  s.Steps(30);
  for (const SwingJoint* joint : {&unheld, &self}) EXPECT_FALSE(joint->Holding());
  EXPECT_EQ(s.world.log().Count(LogLevel::Warning), 2);
  EXPECT_TRUE(s.world.log().Contains(LogLevel::Warning, "SwingJoint on 'Bare' has no RigidBody"));
  EXPECT_TRUE(s.world.log().Contains(LogLevel::Warning, "SwingJoint on 'Box' is connected to its own body"));
  EXPECT_LT(PhysicsScene::At(box).y, 0.5f) << "falls free";
}

/// A box hung from the world by its top, and a capsule hung from the box's bottom, swinging.
struct Chain {
  // Members are initialised in the order declared: the scene must come before the bodies, and the
  // bodies before the joints that refer to them.
  PhysicsScene s;
  BoxCollider& upper = s.Box("Upper", {0, 2, 0}, {0.2f, 0.6f, 0.2f});
  CapsuleCollider& lower = Limb(s, "Lower", {0, 1.4f, 0}, 0.6f);
  SwingJoint& top = Join(upper, {0, 0.3f, 0});
  // The lower limb's top is at 1.4 + 0.3 = 1.7, and so is the upper box's bottom at 2 - 0.3. In
  // the upper body's frame that point is (0, -0.3, 0), the value the tests pass to Parting.
  SwingJoint& middle = Join(lower, {0, 0.3f, 0}, &upper, 45, 30);

  Chain() {
    s.Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, Motion::Static);
    s.Steps(1);
    PhysicsScene::Body(lower).SetLinearVelocity({2, 0, 1});
  }
};

enum class Ending { DestroyJoint, DisableJoint, DestroyLower, DestroyUpper, DestroyUpperBodyOnly, DisableUpperBodyAWhile };

std::string EndingName(const ::testing::TestParamInfo<Ending>& ending) {
  // Indexed by the enumerator's value, so the names must keep the order of Ending. A new ending
  // needs a name here and an entry in the suite's Values.
  constexpr const char* kNames[] = {"DestroyJoint", "DisableJoint", "DestroyLower", "DestroyUpper",
                                    "DestroyUpperBodyOnly", "DisableUpperBodyAWhile"};
  return kNames[static_cast<int>(ending.param)];
}

class SwingJointEndingTest : public ::testing::TestWithParam<Ending> {};

INSTANTIATE_TEST_SUITE_P(Ways, SwingJointEndingTest,
                         ::testing::Values(Ending::DestroyJoint, Ending::DisableJoint, Ending::DestroyLower,
                                           Ending::DestroyUpper, Ending::DestroyUpperBodyOnly,
                                           Ending::DisableUpperBodyAWhile),
                         EndingName);

// Whatever goes mid-swing, the simulation goes on without it (and, under the sanitizers,
// without a pointer left to what went); what is left either hangs on or falls free.
TEST_P(SwingJointEndingTest, WhatIsLeftHangsOnOrFallsFree) {
  Chain c;
  c.s.Steps(30);
  // Without this, the later checks that a joint no longer holds could pass on one that never did.
  ASSERT_TRUE(c.top.Holding() && c.middle.Holding());
  ASSERT_LT(Parting(c.middle, {0, -0.3f, 0}), 0.01f);
  Scene& scene = c.s.world.scene();
  RigidBody& upperBody = PhysicsScene::Body(c.upper);
  // The reference c.middle must not be used once the joint is destroyed; the Ref can still be
  // tested and is then false.
  const Ref<SwingJoint> middle = RefTo(c.middle);
  switch (GetParam()) {
    case Ending::DestroyJoint: scene.Destroy(c.middle); break;
    case Ending::DisableJoint: c.middle.SetEnabled(false); break;
    case Ending::DestroyLower: scene.Destroy(c.lower.GetSceneObject()); break;
    case Ending::DestroyUpper: scene.Destroy(c.upper.GetSceneObject()); break;
    // The object and its collider stay. Only the body goes, which leaves the top joint without its
    // own body and the middle one without its connected body.
    case Ending::DestroyUpperBodyOnly: scene.Destroy(upperBody); break;
    case Ending::DisableUpperBodyAWhile:
      upperBody.SetEnabled(false);
      c.s.Steps(10);
      EXPECT_FALSE(c.top.Holding() || c.middle.Holding()) << "let go while the body is out";
      upperBody.SetEnabled(true);
      break;
  }
  c.s.Steps(100);

  const Ending ending = GetParam();
  // The upper box hangs when both its body and its joint to the world survive. In the other
  // endings c.upper may be gone, so it is not read.
  const bool upperHangs = ending == Ending::DestroyJoint || ending == Ending::DisableJoint ||
                          ending == Ending::DestroyLower || ending == Ending::DisableUpperBodyAWhile;
  if (upperHangs) {
    EXPECT_LT(Vec3::Distance(c.upper.GetTransform().LocalToWorld({0, 0.3f, 0}), {0, 2.3f, 0}), 0.01f);
  }
  if (ending == Ending::DisableUpperBodyAWhile) {
    EXPECT_TRUE(c.top.Holding() && c.middle.Holding()) << "built again with the body";
    EXPECT_LT(Parting(c.middle, {0, -0.3f, 0}), 0.01f) << "about the same points as before";
  } else if (ending != Ending::DestroyLower) {
    // Destroying the lower limb is excluded above because c.lower would then refer to a destroyed
    // collider.
    EXPECT_FALSE(middle && middle->Holding()) << "gone, or holding nothing";
    EXPECT_LT(PhysicsScene::At(c.lower).y, 0.2f) << "the lower limb fell to the ground";
  }
  // Losing a body during the run must not raise the warning meant for a joint set up without one.
  EXPECT_EQ(c.s.world.log().Count(LogLevel::Warning), 0);
  EXPECT_EQ(c.s.world.log().Count(LogLevel::Error), 0);
}

// A ragdoll's way: animated as kinematic bodies under a moving parent, then handed to the
// simulation one body at a time.
TEST(SwingJointTest, KeepsHoldingThroughKinematicToSimulatedSwitches) {
  PhysicsScene s;
  s.Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, Motion::Static);
  Transform& holder = s.world.scene().CreateObject("Holder").GetTransform();
  BoxCollider& upper = s.Box("Upper", {0, 2, 0}, {0.2f, 0.6f, 0.2f}, Motion::Kinematic, &holder);
  CapsuleCollider& lower = Limb(s, "Lower", {0, 1.4f, 0}, 0.6f, &holder);
  PhysicsScene::Body(lower).kinematic = true;
  // The element type is spelled out because the two pointers have different types and a bare
  // braced list could not be deduced.
  for (Collider* limb : std::initializer_list<Collider*>{&upper, &lower})
    PhysicsScene::Body(*limb).pulledByGravity = false;
  SwingJoint& joint = Join(lower, {0, 0.3f, 0}, &upper, 45, 30);
  for (int i = 1; i <= 20; ++i) {
    holder.SetPosition({0.05f * static_cast<float>(i), 0, 0});
    // Ends at x = 1, turned by 20 * 1.5 = 30 degrees about z.
    holder.SetEulerAngles({0, 0, 1.5f * static_cast<float>(i)});
    s.Steps(1);
  }
  EXPECT_TRUE(joint.Holding());
  // Both bodies follow one rigid parent, so only rounding may part them, hence a bound far tighter
  // than for simulated bodies.
  EXPECT_LT(Parting(joint, {0, -0.3f, 0}), 1e-4f) << "carried along together";

  // The upper body alone goes limp and tips over until the cone stops it, held up by the
  // still-kinematic lower one.
  PhysicsScene::Body(upper).SetMotion(false, true);
  s.Steps(60);
  EXPECT_TRUE(joint.Holding());
  EXPECT_LT(Parting(joint, {0, -0.3f, 0}), 0.01f);
  // The holder's 30 degree turn had already brought its centre down to 2 * cos 30 = 1.73, so below
  // 1.7 it has sunk further by itself.
  EXPECT_LT(PhysicsScene::At(upper).y, 1.7f) << "tipped over";

  PhysicsScene::Body(lower).SetMotion(false, true);
  s.Steps(150);
  EXPECT_TRUE(joint.Holding());
  EXPECT_LT(Parting(joint, {0, -0.3f, 0}), 0.01f);
  EXPECT_LT(PhysicsScene::At(lower).y, 0.2f) << "both on the ground";
  // Standing upright on the ground its centre would be at 0.3, lying on its side at 0.1.
  EXPECT_LT(PhysicsScene::At(upper).y, 0.2f);
}

/// Every body's pose in the chain, to the bit.
std::vector<float> Poses(const Chain& c) {
  // Seven floats per body, upper first, so the vectors of two chains have equal length and can be
  // compared byte by byte.
  std::vector<float> out;
  for (const Collider* limb : std::initializer_list<const Collider*>{&c.upper, &c.lower}) {
    const Vec3 p = limb->GetTransform().Position();
    const Quat q = limb->GetTransform().Rotation();
    out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  }
  return out;
}

TEST(SwingJointTest, IdenticalRunsGiveBitIdenticalPosesThroughARebuild) {
  Chain first, second;
  for (Chain* c : {&first, &second}) {
    c->s.Steps(40);
    // Comes after the same number of steps in both runs, while the chain is in motion.
    PhysicsScene::Body(c->upper).SetMotion(false, false);
    c->s.Steps(40);
  }
  const std::vector<float> a = Poses(first), b = Poses(second);
  // Compares bits rather than values, since == would take 0 and -0 for equal.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  // Had the chain come to rest, equal poses would say little about the steps that led there.
  first.s.Steps(1);
  EXPECT_NE(Poses(first), a) << "still moving at the end";
}

}  // namespace
}  // namespace tiedown
