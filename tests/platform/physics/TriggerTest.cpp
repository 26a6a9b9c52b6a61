#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "PhysicsScene.h"
#include "platform/physics/ITriggerReceiver.h"

namespace tiedown {
namespace {

using test::PhysicsScene;
using Motion = PhysicsScene::Motion;

/// Records each call with the other collider, and whether the simulation was running then.
class TriggerLog final : public Behaviour, public ITriggerReceiver {
 public:
  struct Call {
    bool entered;
    Ref<Collider> other;
    float otherY;
  };
  void HandleTriggerEntered(Collider& other) override { Record(true, other); }
  void HandleTriggerLeft(Collider& other) override { Record(false, other); }

  std::vector<Call> calls;
  bool calledWhileSimulating = false;
  std::function<void(Collider&)> onEnter;

 private:
  void Record(bool entered, Collider& other) {
    calledWhileSimulating |= GetScene().GetServices().Require<PhysicsWorld>().Simulating();
    calls.push_back({entered, RefTo<Collider>(other), other.GetTransform().Position().y});
    if (entered && onEnter) onEnter(other);
  }
};

struct TriggerScene : PhysicsScene {
  TriggerScene() {
    zone = &Box("Zone", {0, 0, 0}, {2, 2, 2}, Motion::Static);
    zone->trigger = true;
    log = &zone->GetSceneObject().AddComponent<TriggerLog>();
  }
  SphereCollider& Ball(Vec3 at, float radius = 0.25f) {
    SceneObject& object = world.scene().CreateObject("Ball");
    object.GetTransform().SetPosition(at);
    object.AddComponent<RigidBody>();
    auto& ball = object.AddComponent<SphereCollider>();
    ball.radius = radius;
    return ball;
  }
  BoxCollider* zone = nullptr;
  TriggerLog* log = nullptr;
};

TEST(TriggerTest, FallingBallEntersAndLeavesOnceEachAfterTheStep) {
  TriggerScene s;
  SphereCollider& ball = s.Ball({0, 3, 0});
  BoxCollider& bystander = s.Box("Bystander", {10, 3, 0}, {1, 1, 1});
  s.Steps(150);  // through the zone (no contact response) and on down
  ASSERT_EQ(s.log->calls.size(), 2u);
  EXPECT_TRUE(s.log->calls[0].entered);
  EXPECT_FALSE(s.log->calls[1].entered);
  for (const auto& call : s.log->calls) EXPECT_EQ(call.other, RefTo<Collider>(ball));
  EXPECT_FALSE(s.log->calledWhileSimulating);
  // Told after the step: the ball's transform already holds the pose that touches the zone.
  EXPECT_LE(s.log->calls[0].otherY, 1.25f);
  EXPECT_GE(s.log->calls[1].otherY, -1.25f - 0.5f);
  EXPECT_LT(PhysicsScene::At(ball).y, -5) << "passed through";
  EXPECT_LT(PhysicsScene::At(bystander).y, -5);
}

// A locker on the truck: its trigger is switched off while it holds a lock end and on again
// after. Turning it back on must leave the built body it sits under whole, or the world steps
// a body that is gone.
TEST(TriggerTest, ATriggerSwitchedBackOnUnderABuiltBodyLeavesThatBodyWhole) {
  PhysicsScene s;
  BoxCollider& bed = s.Box("Bed", {0, 0, 0}, {6, 1, 3}, Motion::Kinematic);
  BoxCollider& crate = s.Box("Crate", {0, 1.0f, 0}, {1, 1, 1});
  BoxCollider& locker = s.Box("Locker", {2, 1, 0}, {0.5f, 0.5f, 0.5f}, Motion::Static, &bed.GetTransform());
  locker.trigger = true;
  s.Steps(10);
  for (int round = 0; round < 3; ++round) {
    locker.SetEnabled(false);
    s.Steps(5);
    locker.SetEnabled(true);
    s.Steps(5);
  }
  // The bed carries the crate on: both bodies are still the ones the world steps.
  for (int i = 0; i < 50; ++i) {
    bed.GetTransform().SetPosition({0.05f * static_cast<float>(i), 0, 0});
    s.Steps(1);
  }
  EXPECT_NEAR(PhysicsScene::At(crate).y, 1.0f, 0.05f) << "rests on the bed";
  EXPECT_GT(PhysicsScene::At(crate).x, 0.5f) << "carried along by the bed";
  EXPECT_EQ(s.physics.SimulatedObjectCount(), 3u);
}

TEST(TriggerTest, OverlappingBoundsWithoutContactIsNotAnEntry) {
  TriggerScene s;
  // Off the zone's corner: the bounding boxes overlap, the shapes are 2 cm apart.
  SphereCollider& ball = s.Ball({1.3f, 1.3f, 1.3f}, 0.5f);
  PhysicsScene::Body(ball).kinematic = true;
  s.Steps(3);
  EXPECT_TRUE(s.log->calls.empty());
  PhysicsScene::Body(ball).MovePosition({1.2f, 1.2f, 1.2f});
  s.Steps(2);
  ASSERT_EQ(s.log->calls.size(), 1u);
  EXPECT_TRUE(s.log->calls[0].entered);
}

TEST(TriggerTest, TriggerOnAMovingBodyReportsWhereTheBodyEndedTheStep) {
  TriggerScene s;
  SceneObject& probe = s.world.scene().CreateObject("Probe");
  probe.GetTransform().SetPosition({-5, 0, 0});
  probe.AddComponent<RigidBody>().kinematic = true;
  auto& sensor = probe.AddComponent<SphereCollider>();
  sensor.trigger = true;
  sensor.radius = 0.5f;
  auto& log = probe.AddComponent<TriggerLog>();
  s.Steps(2);
  // The zone's face is at x = -1: the sensor's edge reaches it on the step to x = -1.4.
  for (float x = -4.6f; x < -1.55f; x += 0.4f) {
    probe.GetComponent<RigidBody>()->MovePosition({x, 0, 0});
    s.Steps(1);
  }
  EXPECT_TRUE(log.calls.empty());
  probe.GetComponent<RigidBody>()->MovePosition({-1.4f, 0, 0});
  s.Steps(1);
  ASSERT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(log.calls[0].other, RefTo<Collider>(*s.zone));
  ASSERT_EQ(s.log->calls.size(), 1u) << "the zone, a trigger too, is told of the sensor";
  EXPECT_EQ(s.log->calls[0].other, RefTo<Collider>(sensor));
}

TEST(TriggerTest, ReceiverThatDestroysTheOtherBodyOnEntryLeavesNothingDangling) {
  TriggerScene s;
  SphereCollider& ball = s.Ball({0, 2, 0});
  s.log->onEnter = [&](Collider& other) { s.world.scene().Destroy(other.GetSceneObject()); };
  s.Steps(40);
  ASSERT_EQ(s.log->calls.size(), 1u) << "no leave for a collider destroyed inside";
  EXPECT_FALSE(s.log->calls[0].other);
  EXPECT_EQ(s.physics.SimulatedObjectCount(), 1u);
  EXPECT_FALSE(s.physics.Raycast({0, 10, 0}, {0, -1, 0}, 20));
  (void)ball;
}

TEST(TriggerTest, ReceiverThatDisablesTheOtherAtOnceOrThrowsEndsOnlyItsOwnCall) {
  TriggerScene s;
  SphereCollider& first = s.Ball({0, 2, 0});
  SphereCollider& second = s.Ball({0.5f, 2, 0});
  // A second receiver on the zone that throws on the first call, then hides the ball.
  struct Thrower final : Behaviour, ITriggerReceiver {
    int calls = 0;
    void HandleTriggerEntered(Collider& other) override {
      if (++calls == 1) throw std::runtime_error("broken receiver");
      other.GetSceneObject().SetActive(false);
    }
  };
  auto& thrower = s.zone->GetSceneObject().AddComponent<Thrower>();
  s.Steps(60);
  EXPECT_TRUE(s.world.log().Contains(LogLevel::Error, "broken receiver"));
  EXPECT_EQ(thrower.calls, 2);
  // Both entries reached the log; the ball hidden from inside left without a leave, the other
  // fell on through and left.
  int enters = 0, leaves = 0;
  for (const auto& call : s.log->calls) (call.entered ? enters : leaves)++;
  EXPECT_EQ(enters, 2);
  EXPECT_EQ(leaves, 1);

  EXPECT_NE(first.GetSceneObject().IsActiveSelf(), second.GetSceneObject().IsActiveSelf());
}

}  // namespace
}  // namespace tiedown
