#include <gtest/gtest.h>

#include "GameRegistry.h"
#include "TestWorld.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "motion/ParticlesManager.h"
#include "motion/PoolManager.h"
#include "motion/TweenManager.h"
#include "platform/assets/SceneFile.h"
#include "platform/physics/PhysicsWorld.h"

namespace tiedown {
namespace {

// The game scene configures the motion managers through the registry; each is the instance
// once the scene starts.
TEST(GameSceneMotionTest, LoadsTheMotionManagers) {
  ComponentRegistry registry;
  RegisterGameComponents(registry);
  AssetDatabase assets(std::string(TIEDOWN_SOURCE_DIR) + "/assets", registry);
  RegisterGameAssetLoaders(assets);
  // The scene holds bodies (the truck, the level's cargo), so it needs a physics world as the
  // game gives it; declared first, it outlives the scene.
  PhysicsWorld physics;
  test::TestWorld world;
  world.services().physics = &physics;
  world.services().Provide<PhysicsWorld>(&physics);
  world.scene().SetRegistry(&registry);
  auto loaded = LoadSceneFile("scenes/game.scene.json", world.scene(), assets);
  ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
  world.Frame();
  ASSERT_TRUE(PoolManager::Instance());
  EXPECT_EQ(PoolManager::Instance()->GetSceneObject().Name(), "PoolManager");
  EXPECT_EQ(PoolManager::Instance()->despawnedPosition, Vec3(0, -10, 0));
  // One-shot sound sources and the particle effects are made before play, so the first effects
  // cost no instantiation.
  ASSERT_EQ(PoolManager::Instance()->poolUnits.size(), 4u);
  const PoolUnit& oneShots = PoolManager::Instance()->poolUnits[0];
  EXPECT_EQ(oneShots.currentAmount, 4);
  ASSERT_TRUE(oneShots.container);
  EXPECT_EQ(oneShots.container->ChildCount(), 4u);
  EXPECT_TRUE(TweenManager::Instance());
  ASSERT_TRUE(ParticlesManager::Instance());
  // Every kind the game plays has its effect, and each effect's pool is ready before play.
  for (ParticlesType kind : {ParticlesType::LockSnap, ParticlesType::Confetti, ParticlesType::Dust}) {
    const ParticlesUnit* entry = ParticlesManager::Instance()->GetParticlesUnit(kind);
    ASSERT_TRUE(entry && entry->particlesTemplate) << static_cast<int>(kind);
    const PoolUnit* pool = PoolManager::Instance()->GetPoolUnitByTemplate(entry->particlesTemplate);
    ASSERT_TRUE(pool) << static_cast<int>(kind);
    EXPECT_GT(pool->currentAmount, 0) << static_cast<int>(kind);
  }
  EXPECT_EQ(world.log().Count(LogLevel::Error), 0) << ::testing::PrintToString(world.log().Texts(LogLevel::Error));
}

}  // namespace
}  // namespace tiedown
