#include "platform/physics/PhysicsComponents.h"

#include <gtest/gtest.h>

#include "PhysicsScene.h"
#include "TempDir.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/SceneFile.h"
#include "platform/physics/CapsuleCollider.h"

namespace tiedown {
namespace {

using test::PhysicsScene;

struct LoadedPhysics : ::testing::Test {
  LoadedPhysics() : assets(dir.Path(), registry) { RegisterPhysicsComponents(registry); }
  Result<void> Load(const std::string& text) { return LoadSceneText(text, "test.json", s.world.scene(), assets); }

  test::TempDir dir;
  ComponentRegistry registry;
  AssetDatabase assets;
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
  auto capsule = crate->GetComponent<CapsuleCollider>();
  EXPECT_EQ(capsule->axis, CapsuleAxis::X);
  EXPECT_EQ(capsule->offset, Vec3(0, 0.5f, 0));
  EXPECT_EQ(crate->GetComponent<RigidBody>()->mass, 12.5f);
  auto ground = s.world.scene().Find("Ground")->GetComponent<BoxCollider>();
  EXPECT_EQ(ground->group, 4u);
  EXPECT_EQ(ground->mask, 3u);

  s.world.Start();
  EXPECT_EQ(s.physics.SimulatedObjectCount(), 0u) << "built at the first step or ray";
  s.Steps(150);
  EXPECT_EQ(s.physics.SimulatedObjectCount(), 3u);
  // A capsule lying along x with its centre raised 0.5: the object rests 0.25 lower.
  EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f + 0.25f - 0.5f, 0.01f);
  EXPECT_TRUE(s.world.scene().Find("Zone")->GetComponent<SphereCollider>()->trigger);
}

TEST_F(LoadedPhysics, ABadValueNamesTheField) {
  auto loaded = Load(R"({"objects": [{"name": "A", "components": [{"type": "CapsuleCollider", "radius": "wide"}]}]})");
  ASSERT_FALSE(loaded.Ok());
  EXPECT_NE(loaded.ErrorMessage().find("/objects/0/components/0/radius"), std::string::npos) << loaded.ErrorMessage();
}

}  // namespace
}  // namespace tiedown
