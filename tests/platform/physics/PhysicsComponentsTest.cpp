/*
 * Loads scene text through the registered physics components, checks that the fields arrived, then
 * simulates to see that the loaded values take effect. The fixture joins a component registry, an
 * asset database and a scene that has not started. Tests that simulate go in a fixed order: load,
 * start the world, then step, with the simulated object count showing when bodies join. The last
 * test takes the failing path and looks for the field's location in the error message.
 */
#include "platform/physics/PhysicsComponents.h"

#include <gtest/gtest.h>

#include "PhysicsScene.h"
#include "TempDir.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/SceneFile.h"
#include "platform/physics/internal/CapsuleCollider.h"
#include "platform/physics/Rope.h"
#include "platform/physics/SwingJoint.h"

namespace tiedown {
namespace {

using test::PhysicsScene;

struct LoadedPhysics : ::testing::Test {
  // Members are built in declaration order, so dir and registry must stay above assets, which is
  // constructed from both. The component types are registered in the body, before a test can call
  // Load.
  LoadedPhysics() : assets(dir.Path(), registry) { RegisterPhysicsComponents(registry); }
  Result<void> Load(const std::string& text) { return LoadSceneText(text, "test.json", s.world.scene(), assets); }

  test::TempDir dir;
  ComponentRegistry registry;
  AssetDatabase assets;
  // Left unstarted, so that a test can inspect the loaded components before it calls Start.
  // Declared last, it is also torn down first, while the registry and the assets still exist.
  PhysicsScene s{false};
};

TEST_F(LoadedPhysics, FilesSetEveryFieldAndNothingJoinsTheWorldBeforeTheSceneStarts) {
  auto loaded = Load(R"({"objects": [
    {"name": "Ground", "components": [{"type": "BoxCollider", "size": [10, 1, 10], "group": 4, "mask": 3}]},
    {"name": "Crate", "position": [0, 3, 0], "components": [
      {"type": "RigidBody", "mass": 12.5, "pulledByGravity": true},
      {"type": "CapsuleCollider", "radius": 0.25, "height": 2, "axis": 0, "offset": [0, 0.5, 0]}]},
    {"name": "Zone", "position": [20, 0, 0], "components": [
      {"type": "SphereCollider", "radius": 2, "trigger": true},
      {"type": "RigidBody", "kinematic": true}]}
  ]})");
  ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
  // The file was checked in a scratch scene and built into one that has not started yet.
  s.physics.Step(PhysicsScene::kStep);
  EXPECT_EQ(s.physics.SimulatedObjectCount(), 0u);

  Ref<SceneObject> crate = s.world.scene().Find("Crate");
  // The axis is written as a number in the text: 0 arrives as CapsuleAxis::X.
  auto capsule = crate->GetComponent<CapsuleCollider>();
  EXPECT_EQ(capsule->axis, CapsuleAxis::X);
  EXPECT_EQ(capsule->offset, Vec3(0, 0.5f, 0));
  EXPECT_EQ(crate->GetComponent<RigidBody>()->mass, 12.5f);
  auto ground = s.world.scene().Find("Ground")->GetComponent<BoxCollider>();
  EXPECT_EQ(ground->group, 4u);
  EXPECT_EQ(ground->mask, 3u);

  s.world.Start();
  EXPECT_EQ(s.physics.SimulatedObjectCount(), 0u) << "built at the first step or ray";
  // Three seconds, ample for a drop that takes about 0.75 s in free fall. The ground has no
  // position, so it sits at the origin with its top at 0.5. The capsule's centre rests 0.25 above
  // that, at 0.75, and the object's origin lies 0.5 below the centre, at 0.25.
  s.Steps(150);
  // The static ground, the crate and the kinematic zone: a trigger counts as a simulated object
  // too.
  EXPECT_EQ(s.physics.SimulatedObjectCount(), 3u);
  // A capsule lying along x with its centre raised 0.5: the object rests 0.25 lower.
  EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f + 0.25f - 0.5f, 0.01f);
  EXPECT_TRUE(s.world.scene().Find("Zone")->GetComponent<SphereCollider>()->trigger);
}

// A level's rope comes in inactive; activating it lays the chain between its ends.
TEST_F(LoadedPhysics, RopeFieldsLoadAndAnInactiveRopeIsBuiltWhenActivated) {
  auto loaded = Load(R"({"objects": [
    {"id": "pin", "name": "Pin", "position": [-1, 2, 0]},
    {"id": "lock", "name": "Lock", "position": [1, 2, 0]},
    {"name": "Rope", "active": false, "components": [{"type": "Rope", "pin": "#pin", "lockEnd": "#lock",
      "segmentCount": 8, "length": 2.4, "radius": 0.04, "mass": 0.2, "linearDamping": 0.2,
      "angularDamping": 0.4, "friction": 0.7, "group": 2, "mask": 5}]}
  ]})");
  ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
  Ref<SceneObject> object = s.world.scene().Find("Rope");
  auto rope = object->GetComponent<Rope>();
  // References in the text go by id with a leading "#", not by name: "#pin" finds the object whose
  // id is "pin" and whose name is "Pin".
  EXPECT_EQ(&rope->pin->GetSceneObject(), s.world.scene().Find("Pin").TryGet());
  EXPECT_EQ(&rope->lockEnd->GetSceneObject(), s.world.scene().Find("Lock").TryGet());
  EXPECT_EQ(rope->segmentCount, 8);
  // Compared exactly although 2.4 has no exact binary form: the loader must round to the same
  // float as the literal.
  EXPECT_EQ(rope->length, 2.4f);
  EXPECT_EQ(rope->radius, 0.04f);
  EXPECT_EQ(rope->mass, 0.2f);
  EXPECT_EQ(rope->linearDamping, 0.2f);
  EXPECT_EQ(rope->angularDamping, 0.4f);
  EXPECT_EQ(rope->friction, 0.7f);
  EXPECT_EQ(rope->group, 2u);
  EXPECT_EQ(rope->mask, 5u);

  s.world.Start();
  s.Steps(2);
  // The world has started and stepped, yet the inactive rope adds nothing. Pin and Lock have no
  // colliders, so the count is zero.
  EXPECT_EQ(s.physics.SimulatedObjectCount(), 0u);
  object->SetActive(true);
  s.Steps(1);
  // One simulated object per segment, and one joint point more than segments, since a chain of 8
  // has 9 ends counting both outer ones.
  EXPECT_EQ(s.physics.SimulatedObjectCount(), 8u);
  ASSERT_EQ(rope->Joints().size(), 9u);
  // Laid along the line, a fifth shorter than the rope: one step in, the ends are still closing.
  EXPECT_LT(Vec3::Distance(rope->Joints().front(), {-1, 2, 0}), 0.05f);
  EXPECT_LT(Vec3::Distance(rope->Joints().back(), {1, 2, 0}), 0.05f);
}

TEST_F(LoadedPhysics, JointFieldsLoadAndTheJointHoldsOnceBothBodiesAreBuilt) {
  auto loaded = Load(R"({"objects": [
    {"id": "torso", "name": "Torso", "position": [0, 2, 0], "components": [
      {"type": "RigidBody", "kinematic": true}, {"type": "BoxCollider", "size": [0.4, 0.6, 0.2]}]},
    {"name": "Arm", "position": [0.3, 1.8, 0], "components": [
      {"type": "RigidBody"}, {"type": "CapsuleCollider", "radius": 0.05, "height": 0.4},
      {"type": "SwingJoint", "anchor": [0, 0.15, 0], "connectedBody": "#torso", "axis": [0, -1, 0],
       "swingLimit": 80, "twistLimit": 25}]}
  ]})");
  ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
  auto joint = s.world.scene().Find("Arm")->GetComponent<SwingJoint>();
  EXPECT_EQ(joint->anchor, Vec3(0, 0.15f, 0));
  EXPECT_EQ(&joint->connectedBody->GetSceneObject(), s.world.scene().Find("Torso").TryGet());
  EXPECT_EQ(joint->axis, Vec3(0, -1, 0));
  EXPECT_EQ(joint->swingLimit, 80.0f);
  EXPECT_EQ(joint->twistLimit, 25.0f);

  s.world.Start();
  // Starting the world is not enough: the bodies are built at the first step, and the joint can
  // hold only after that.
  EXPECT_FALSE(joint->Holding());
  // 1.2 seconds, in which a loose arm would fall about 7 units. The anchor starts at (0.3, 1.8 +
  // 0.15, 0) = (0.3, 1.95, 0), and the torso never moves, so a holding joint keeps it there.
  s.Steps(60);
  EXPECT_TRUE(joint->Holding());
  EXPECT_LT(Vec3::Distance(joint->GetTransform().LocalToWorld(joint->anchor), {0.3f, 1.95f, 0}), 0.01f)
      << "hangs from the kinematic torso";
}

TEST_F(LoadedPhysics, ABadValueNamesTheField) {
  auto loaded = Load(R"({"objects": [{"name": "A", "components": [{"type": "CapsuleCollider", "radius": "wide"}]}]})");
  ASSERT_FALSE(loaded.Ok());
  // The path counts objects and components from zero and ends in the field's name, so a bad value
  // can be found in a long level.
  EXPECT_NE(loaded.ErrorMessage().find("/objects/0/components/0/radius"), std::string::npos) << loaded.ErrorMessage();
}

}  // namespace
}  // namespace tiedown
