/*
 * Loads the passenger template from the real assets folder and runs it through a whole ride on a
 * moving bed. The test first measures the standing pose, recording for each joint its anchor and
 * the furthest its body may get from the torso. It then starts the ride, drives the bed and
 * compares the final pose with those records. The measuring has to come before StartRide, since
 * the bodies fall freely afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "../platform/physics/PhysicsScene.h"
#include "GameplayWorld.h"
#include "core/EventManager.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Template.h"
#include "platform/physics/SwingJoint.h"

namespace tiedown {
namespace {

using test::PhysicsScene;
using Motion = PhysicsScene::Motion;

/// One joint as it stood when the passenger was built: where it is on the connected body, and
/// how far from the torso its body's centre may then get (each joint on the way there fixes
/// two distances).
struct Held {
  // Borrowed from the passenger, which stays alive for the whole test.
  const SwingJoint* joint;
  // The anchor in the connected body's local space, so it can be compared again after both bodies
  // have moved.
  Vec3 onConnected;
  float reach;
};

// The shipped passenger, standing on a kinematic bed that drives off once the ride starts:
// it sways with its animation until then, and slumps onto the bed in one piece after.
TEST(PassengerTemplateTest, StandsUntilTheRideThenSlumpsOntoTheBedInOnePiece) {
  PhysicsScene s(false);
  s.world.WithCoreManagers();
  ComponentRegistry registry;
  AssetDatabase assets(std::string(TIEDOWN_SOURCE_DIR) + "/assets", registry);
  test::RegisterLevelTypes(registry, assets);
  assets.SetLog(&s.world.services().log);
  s.world.scene().SetRegistry(&registry);
  // The bed is 0.3 high and centred at 0, so its top is at 0.15.
  constexpr float kBedTop = 0.15f;
  BoxCollider& bed = s.Box("Bed", {0, 0, 0}, {2.4f, 0.3f, 6}, Motion::Kinematic);
  Transform& spot = s.world.scene().CreateObject("Spot").GetTransform();
  spot.SetPosition({0, kBedTop, 1});
  s.world.Start();

  auto loaded = assets.Load<Template>("templates/passenger.json");
  ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
  Ref<SceneObject> passenger = Instantiate(s.world.scene(), *loaded.Value(), &spot);
  const auto bodies = passenger->FindAllInSubtree<RigidBody>();
  const auto joints = passenger->FindAllInSubtree<SwingJoint>();
  ASSERT_EQ(bodies.size(), 10u);
  // Nine joints for ten bodies is just enough to link them as a tree, without loops.
  ASSERT_EQ(joints.size(), 9u);
  const Ref<BoxCollider> torso = passenger->FindInSubtree<BoxCollider>();
  ASSERT_TRUE(torso && torso->GetSceneObject().HasTag("Cargo")) << "the torso's collider counts as cargo";
  const Vec3 standing = PhysicsScene::At(*torso);

  s.Steps(60);
  for (const auto& body : bodies) EXPECT_TRUE(body->kinematic);
  EXPECT_NEAR(PhysicsScene::At(*torso).y, standing.y, 0.01f) << "held up by its animation";
  EXPECT_NE(PhysicsScene::At(*torso).x, standing.x) << "which sways";

  // Reaches from the standing pose: torso, then outwards joint by joint.
  std::map<const RigidBody*, float> reach{{&PhysicsScene::Body(*torso), 0.0f}};
  std::vector<Held> held;
  // Joints may come in any order, so the passes repeat until all are placed. A useful pass places
  // at least one joint, so as many passes as joints suffice, and the bound ends the loop if some
  // joint never leads to the torso.
  for (std::size_t done = 0; held.size() < joints.size() && done < joints.size(); ++done)
    for (const auto& joint : joints) {
      const RigidBody* own = joint->GetComponent<RigidBody>().TryGet();
      const RigidBody* connected = joint->connectedBody.TryGet();
      if (reach.contains(own) || !reach.contains(connected)) continue;
      const Vec3 at = joint->GetTransform().LocalToWorld(joint->anchor);
      // The furthest case is a straight line through the anchor. With a connected body at reach
      // 0.5 and distances of 0.2 and 0.1 to the anchor, this body's reach is 0.8.
      reach[own] = reach[connected] + Vec3::Distance(at, PhysicsScene::At(*connected)) +
                   Vec3::Distance(at, PhysicsScene::At(*own));
      held.push_back({joint.TryGet(), connected->GetTransform().WorldToLocal(at), reach[own]});
    }
  ASSERT_EQ(held.size(), joints.size()) << "every joint leads back to the torso";

  EventManager::Instance()->Event(Message::StartRide);
  float speed = 0, z = 0;
  for (int i = 0; i < 250; ++i) {
    // The bed gains speed for 50 steps, then holds it for 200, which gives the passenger time to
    // come to rest relative to it.
    if (i < 50) speed += 2 * PhysicsScene::kStep;
    z += speed * PhysicsScene::kStep;
    PhysicsScene::Body(bed).MovePosition({0, 0, z});
    s.Steps(1);
  }

  const Vec3 onBed = PhysicsScene::At(*torso) - PhysicsScene::At(bed);
  EXPECT_LT(onBed.y, kBedTop + 0.35f) << "slumped down from " << standing.y;
  for (const auto& body : bodies) {
    const std::string& name = body->GetSceneObject().Name();
    EXPECT_FALSE(body->kinematic) << name;
    const Vec3 at = PhysicsScene::At(*body) - PhysicsScene::At(bed);
    EXPECT_GT(at.y, kBedTop + 0.03f) << name << " lies on the bed, not in it";
    // Half the bed's width of 2.4, and below half its length of 6: no body's centre may leave the
    // bed.
    EXPECT_LT(std::fabs(at.x), 1.2f) << name;
    EXPECT_LT(std::fabs(at.z), 3.0f) << name;
    EXPECT_NEAR(body->LinearVelocity().z, speed, 0.1f) << name << " rides along at rest";
  }
  for (const Held& h : held) {
    const std::string& name = h.joint->GetSceneObject().Name();
    EXPECT_TRUE(h.joint->Holding()) << name;
    // The same anchor seen from both bodies; a gap between the two points means the joint has come
    // apart.
    EXPECT_LT(Vec3::Distance(h.joint->GetTransform().LocalToWorld(h.joint->anchor),
                             h.joint->connectedBody->GetTransform().LocalToWorld(h.onConnected)),
              0.02f)
        << name;
    EXPECT_LE(Vec3::Distance(PhysicsScene::At(*h.joint), PhysicsScene::At(*torso)), h.reach + 0.02f) << name;
  }
  EXPECT_EQ(s.world.log().Count(LogLevel::Warning), 0);
  EXPECT_EQ(s.world.log().Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace tiedown
