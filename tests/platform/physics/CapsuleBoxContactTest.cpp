#include "platform/physics/internal/CapsuleBoxContact.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PhysicsScene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Rope.h"
#include "platform/physics/internal/CapsuleCollider.h"

namespace tiedown {
namespace {

using physics_internal::CapsuleBoxContact;
using test::PhysicsScene;
using Motion = PhysicsScene::Motion;

/// A contact as the capsule sees it: the normal from the box to the capsule, the point on the box.
struct Touch {
  btVector3 normal;
  btVector3 onBox;
  btScalar depth;
};

/// Two dispatchers on the same shapes: one with the closed-form pair, one on the general path.
struct Pair {
  static constexpr btScalar kRadius = 0.1f;
  const btVector3 half{1, 0.5f, 0.75f};
  // The box is turned and moved, so a mix-up of frames shows.
  const btTransform boxPose{btQuaternion(btVector3(0, 1, 0), 0.5f) * btQuaternion(btVector3(1, 0, 0), 0.2f),
                            btVector3(3, -1, 2)};
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher closedForm{&configuration};
  btCollisionDispatcher general{&configuration};
  CapsuleBoxContact::Maker capsuleFirst{false};
  CapsuleBoxContact::Maker boxFirst{true};
  btBoxShape boxShape{half};
  btCollisionObject box;

  Pair() {
    closedForm.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleFirst);
    closedForm.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxFirst);
    box.setCollisionShape(&boxShape);
    box.setWorldTransform(boxPose);
  }

  /// The contacts of a capsule with cap centres `a` and `b` (in the box's frame) around its `axis`.
  std::vector<Touch> Contacts(btCollisionDispatcher& dispatcher, int axis, btVector3 a, btVector3 b, bool swapped) {
    btVector3 up(0, 0, 0);
    up[axis] = 1;
    const btVector3 along = b - a;
    const btScalar height = along.length();
    const btQuaternion turn = height > 0 ? shortestArcQuat(up, along / height) : btQuaternion::getIdentity();
    std::unique_ptr<btCapsuleShape> shape;
    if (axis == 0) shape = std::make_unique<btCapsuleShapeX>(kRadius, height);
    if (axis == 1) shape = std::make_unique<btCapsuleShape>(kRadius, height);
    if (axis == 2) shape = std::make_unique<btCapsuleShapeZ>(kRadius, height);
    btCollisionObject capsule;
    capsule.setCollisionShape(shape.get());
    capsule.setWorldTransform(boxPose * btTransform(turn, (a + b) * 0.5f));

    btCollisionObject* first = swapped ? &box : &capsule;
    btCollisionObject* second = swapped ? &capsule : &box;
    btCollisionObjectWrapper firstWrap(nullptr, first->getCollisionShape(), first, first->getWorldTransform(), -1,
                                       -1);
    btCollisionObjectWrapper secondWrap(nullptr, second->getCollisionShape(), second, second->getWorldTransform(),
                                        -1, -1);
    btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&firstWrap, &secondWrap, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    btManifoldResult result(&firstWrap, &secondWrap);
    algorithm->processCollision(&firstWrap, &secondWrap, btDispatcherInfo(), &result);
    btManifoldArray manifolds;
    algorithm->getAllContactManifolds(manifolds);
    std::vector<Touch> found;
    for (int m = 0; m < manifolds.size(); ++m) {
      const bool boxSecond = manifolds[m]->getBody1() == &box;
      for (int i = 0; i < manifolds[m]->getNumContacts(); ++i) {
        const btManifoldPoint& p = manifolds[m]->getContactPoint(i);
        // Back in the box's frame, which the cases are written in.
        const btVector3 normal = boxSecond ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
        const btVector3 onBox = boxSecond ? p.getPositionWorldOnB() : p.getPositionWorldOnA();
        found.push_back({boxPose.getBasis().transpose() * normal, boxPose.invXform(onBox), p.getDistance()});
      }
    }
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    return found;
  }
};

constexpr btScalar kR = Pair::kRadius;
// Bullet's default margin for a box: its edges and corners are rounded by it.
constexpr btScalar kM = 0.04f;

struct Pose {
  const char* name;
  btVector3 a, b;  // cap centres in the box's frame (half extents 1, 0.5, 0.75)
  int count;
  btVector3 normal;
  btScalar depth;
  bool againstGeneral;  // the general path finds the same normal and deepest depth
};

const btVector3 kUp(0, 1, 0);
const btVector3 kCorner(1, 0.5f, 0.75f);
const btVector3 kDiagonal = btVector3(1, 1, 1).normalized();
const btVector3 kEdgeOut = btVector3(1, 1, 0).normalized();
const btVector3 kAcrossEdge = btVector3(1, -1, 0).normalized();
const btVector3 kCoreEdge(1 - kM, 0.5f - kM, 0);  // the +x+y edge of the box's core

const Pose kPoses[] = {
    {"lying flat above the top", {0, 0.5f + kR + 0.005f, 0.1f}, {0.4f, 0.5f + kR + 0.005f, 0.1f}, 2, kUp, 0.005f, true},
    {"lying flat, pressed in", {-0.2f, 0.5f + kR - 0.01f, 0}, {0.2f, 0.5f + kR - 0.01f, 0.1f}, 2, kUp, -0.01f, true},
    {"lying flat over the side of the top", {0.8f, 0.59f, 0}, {1.2f, 0.59f, 0}, 2, kUp, -0.01f, false},
    {"tilted on its lower cap", {0.3f, 0.59f, 0}, {0.3f + 0.2f, 0.59f + 0.35f, 0}, 1, kUp, -0.01f, true},
    {"standing on its cap", {0.2f, 0.59f, 0.1f}, {0.2f, 0.99f, 0.1f}, 1, kUp, -0.01f, true},
    {"under the bottom", {0.2f, -0.58f, 0.1f}, {0.2f, -0.98f, 0.3f}, 1, -kUp, -0.02f, true},
    {"along an edge", {1.06f, 0.56f, -0.2f}, {1.06f, 0.56f, 0.2f}, 1, kEdgeOut,
     btScalar(0.1 * std::sqrt(2.0)) - kR - kM, true},
    {"across an edge, as a rope bends over it", kCoreEdge + kEdgeOut * 0.12f - kAcrossEdge * 0.2f,
     kCoreEdge + kEdgeOut * 0.12f + kAcrossEdge * 0.2f, 1, kEdgeOut, 0.12f - kR - kM, true},
    {"near a corner", kCorner + kDiagonal * 0.05f, kCorner + kDiagonal * 0.45f, 1, kDiagonal,
     btScalar(0.05 + 0.04 * std::sqrt(3.0)) - kR - kM, true},
    {"a sphere (height 0)", {0.3f, 0.58f, 0.2f}, {0.3f, 0.58f, 0.2f}, 1, kUp, -0.02f, true},
    {"standing, sunk through its cap", {0.2f, 0.45f, 0}, {0.2f, 0.85f, 0}, 1, kUp, -0.05f - kR, true},
    {"lying, sunk halfway", {-0.2f, 0.5f, 0}, {0.2f, 0.5f, 0}, 2, kUp, -kR, true},
    {"fully inside, nearest the +x face", {0.7f, 0.1f, 0}, {0.7f, -0.1f, 0}, 2, btVector3(1, 0, 0), -0.3f - kR, true},
};

// Every pose, along each of the capsule's three axes and in both orders of the pair.
TEST(CapsuleBoxContactTest, MatchesTheExactContactForEachPose) {
  Pair pair;
  for (const Pose& pose : kPoses)
    for (int axis = 0; axis < 3; ++axis)
      for (const bool swapped : {false, true}) {
        SCOPED_TRACE(std::string(pose.name) + ", axis " + std::to_string(axis) + (swapped ? ", box first" : ""));
        const std::vector<Touch> found = pair.Contacts(pair.closedForm, axis, pose.a, pose.b, swapped);
        ASSERT_EQ(found.size(), static_cast<std::size_t>(pose.count));
        btScalar deepest = BT_LARGE_FLOAT;
        for (const Touch& t : found) {
          EXPECT_LT((t.normal - pose.normal).length(), 1e-4f);
          deepest = std::min(deepest, t.depth);
          // The point on the capsule lies on its surface: a radius from its segment.
          const btVector3 onCapsule = t.onBox + t.normal * t.depth;
          const btVector3 ab = pose.b - pose.a;
          const btScalar s = ab.length2() > 0 ? std::clamp((onCapsule - pose.a).dot(ab) / ab.length2(), 0.f, 1.f) : 0;
          EXPECT_NEAR((onCapsule - (pose.a + ab * s)).length(), kR, 1e-4f);
        }
        EXPECT_NEAR(deepest, pose.depth, 1e-4f);
        if (pose.count == 2) {
          EXPECT_GT((found[0].onBox - found[1].onBox).length(), 0.1f) << "one at each end";
        }
        if (!pose.againstGeneral) continue;
        const std::vector<Touch> reference = pair.Contacts(pair.general, axis, pose.a, pose.b, swapped);
        ASSERT_EQ(reference.size(), 1u);
        EXPECT_GT(reference[0].normal.dot(pose.normal), std::cos(3 * SIMD_RADS_PER_DEG)) << "within 3 degrees";
        EXPECT_NEAR(reference[0].depth, deepest, 1e-3f);
      }
}

TEST(CapsuleBoxContactTest, ReportsOnlyWithinTheBreakingThreshold) {
  Pair pair;
  // The box's margin-based threshold is a couple of centimetres.
  EXPECT_EQ(pair.Contacts(pair.closedForm, 1, {0, 0.5f + kR + 0.1f, 0}, {0, 0.9f + kR, 0}, false).size(), 0u);
  const auto tilted = pair.Contacts(pair.closedForm, 0, {0, 0.6f + 0.002f, 0}, {0.4f, 0.6f + 0.04f, 0}, false);
  ASSERT_EQ(tilted.size(), 1u) << "lying but its far end beyond the threshold: the near end alone";
  EXPECT_NEAR(tilted[0].depth, 0.002f, 1e-4f);
}

// A segment meeting an edge or a corner of the box's core exactly, or a point of zero length
// on a face of it, has no gap to take a direction from: it is pushed out along a face, or
// across an edge by the general path, its radius and the margin deep.
TEST(CapsuleBoxContactTest, PushesOutASegmentMeetingTheBoxCoreExactly) {
  Pair pair;
  ASSERT_EQ(pair.boxShape.getMargin(), kM);
  const btVector3 core = kCorner - btVector3(kM, kM, kM);
  const struct {
    btVector3 a, b;
  } cases[] = {
      {core, core + btVector3(0.4f, 0, 0)},
      {core, core},
      {{core.x(), core.y(), -0.2f}, {core.x(), core.y(), 0.2f}},
      {{0.3f, core.y(), 0.2f}, {0.3f, core.y(), 0.2f}},
      {{core.x(), core.y(), 0}, {core.x() + 0.3f, core.y() + 0.3f, 0}},
  };
  for (const auto& c : cases)
    for (int axis = 0; axis < 3; ++axis) {
      const std::vector<Touch> found = pair.Contacts(pair.closedForm, axis, c.a, c.b, axis == 1);
      ASSERT_FALSE(found.empty());
      for (const Touch& t : found) {
        EXPECT_TRUE(std::isfinite(t.depth) && std::isfinite(t.normal.length2()) && std::isfinite(t.onBox.length2()));
        EXPECT_NEAR(t.normal.length(), 1, 1e-5f);
        EXPECT_NEAR(t.depth, -kR - kM, 1e-3f);
      }
    }
}

float Highest(const std::vector<float>& v) { return *std::max_element(v.begin(), v.end()); }

TEST(CapsuleBoxContactTest, ACapsuleDroppedOnABoxComesToRestOnItsSide) {
  PhysicsScene s;
  s.Box("Box", {0, 0.5f, 0}, {2, 1, 2}, Motion::Static);
  SceneObject& object = s.world.scene().CreateObject("Capsule");
  object.GetTransform().SetPosition({0.1f, 1.6f, -0.2f});
  object.AddComponent<RigidBody>();
  auto& capsule = object.AddComponent<CapsuleCollider>();
  capsule.radius = 0.05f;
  capsule.height = 0.4f;
  capsule.axis = CapsuleAxis::X;
  s.Steps(100);
  std::vector<float> heights, tilts;
  for (int i = 0; i < 50; ++i) {
    s.Steps(1);
    heights.push_back(PhysicsScene::At(capsule).y);
    const Vec3 along = object.GetTransform().Rotation() * Vec3{1, 0, 0};
    tilts.push_back(std::fabs(along.y));
  }
  const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
  EXPECT_NEAR(*low, 1.05f, 0.003f) << "resting on the top, not sunk into it";
  EXPECT_LT(*high - *low, 5e-4f) << "still";
  EXPECT_LT(Highest(tilts), 0.01f) << "on both its ends";
}

TEST(CapsuleBoxContactTest, ARopeLaidOverABoxRestsOnIt) {
  PhysicsScene s;
  s.Box("Box", {0, 0.5f, 0}, {1, 1, 1}, Motion::Static);
  Transform& pin = s.world.scene().CreateObject("Pin").GetTransform();
  pin.SetPosition({-0.8f, 1.3f, 0});
  Transform& lock = s.world.scene().CreateObject("Lock").GetTransform();
  lock.SetPosition({0.8f, 1.3f, 0});
  Rope& rope = s.world.scene().CreateObject("Rope").AddComponent<Rope>();
  rope.pin = RefTo(pin);
  rope.lockEnd = RefTo(lock);
  // Built straight above the box, a metre longer than that: it sags onto the top.
  rope.length = 2.6f;
  s.Steps(200);
  const std::vector<Vec3> before = rope.Joints();
  s.Steps(20);
  const std::vector<Vec3>& after = rope.Joints();
  ASSERT_EQ(after.size(), before.size());
  int over = 0;
  // The loops hanging off the sides still swing; what lies on the top is still.
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (std::fabs(after[i].x) > 0.45f) continue;
    ++over;
    EXPECT_GT(after[i].y, 1 + rope.radius - 0.005f) << "joint " << i << " not sunk into the top";
    EXPECT_LT(after[i].y, 1 + rope.radius + 0.005f) << "joint " << i << " lies on the top";
    EXPECT_LT(Vec3::Distance(before[i], after[i]), 0.002f) << "joint " << i << " at rest";
  }
  EXPECT_GE(over, 3);
}

}  // namespace
}  // namespace tiedown
