/*
 * Drives a small passenger built from boxes through the controller's two states: held by its
 * animation, then loose once StartRide is sent on the bus. The bodies are made dynamic, so the
 * kinematic state seen after the start is the controller's doing.
 */
#include "gameplay/RagdollController.h"

#include <gtest/gtest.h>

#include "../platform/physics/PhysicsScene.h"
#include "core/EventManager.h"

namespace tiedown {
namespace {

using test::PhysicsScene;
using Motion = PhysicsScene::Motion;

// A passenger of two bodies over a floor, one limb inactive: held by its animation until the
// ride starts, then it falls as a ragdoll; the inactive limb is left out.
TEST(RagdollControllerTest, AnimatedAndHeldUntilTheRideThenARagdollForGood) {
  PhysicsScene s(false);
  s.world.WithCoreManagers();
  // One unit high and centred at -0.5, so its upper face is at 0.
  s.Box("Floor", {0, -0.5f, 0}, {10, 1, 10}, Motion::Static);
  SceneObject& passenger = s.world.scene().CreateObject("Passenger");
  passenger.GetTransform().SetPosition({0, 2, 0});
  BoxCollider& torso = s.Box("Torso", {0, 2, 0}, {0.4f, 0.6f, 0.3f}, Motion::Dynamic, &passenger.GetTransform());
  BoxCollider& head = s.Box("Head", {0, 2.5f, 0}, {0.25f, 0.25f, 0.25f}, Motion::Dynamic, &passenger.GetTransform());
  BoxCollider& spare = s.Box("SpareArm", {2, 2, 0}, {0.1f, 0.5f, 0.1f}, Motion::Dynamic, &passenger.GetTransform());
  // Switched off before the controller is added, so it is already inactive when the bodies are
  // gathered.
  spare.GetSceneObject().SetActive(false);
  Animator& animator = passenger.AddComponent<Animator>();
  RagdollController& ragdoll = passenger.AddComponent<RagdollController>();
  s.world.Start();

  ASSERT_EQ(ragdoll.ragdollRigidbodies.size(), 2u) << "the inactive limb is left out";
  EXPECT_TRUE(PhysicsScene::Body(torso).kinematic);
  EXPECT_FALSE(PhysicsScene::Body(torso).pulledByGravity);
  s.Steps(25);
  EXPECT_NEAR(PhysicsScene::At(torso).y, 2, 1e-4f) << "held while animated";
  EXPECT_TRUE(animator.Enabled());

  EventManager::Instance()->Event(Message::StartRide);
  // Checked without a step in between: the change must happen while the message is being
  // delivered.
  EXPECT_FALSE(animator.Enabled());
  EXPECT_FALSE(PhysicsScene::Body(head).kinematic);
  s.Steps(75);
  // The torso is 0.6 high, so standing upright on the floor its centre would be at 0.3.
  EXPECT_LT(PhysicsScene::At(torso).y, 0.6f) << "fell onto the floor";
  EXPECT_GT(PhysicsScene::At(torso).y, 0.0f) << "and rests on it";
  EXPECT_TRUE(PhysicsScene::Body(spare).kinematic == false && PhysicsScene::At(spare).y == 2.0f)
      << "the inactive limb was never touched";
  EXPECT_EQ(s.world.log().Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace tiedown
