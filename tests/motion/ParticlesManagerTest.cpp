/*
 * Checks that an effect request is looked up by kind in the particles manager's table and served
 * through the pool manager. The fixture adds both managers to a fresh world; tests fill the table,
 * call Play and then step 0.1 s frames to watch the scene, the pool and the emitter. One test runs
 * through tables that must spawn nothing, and the last one follows an authored effect through
 * play, return and reuse.
 */
#include "motion/ParticlesManager.h"

#include <gtest/gtest.h>

#include "MotionWorld.h"
#include "motion/PoolManager.h"
#include "motion/PoolObject.h"
#include "platform/render/ParticleEmitter.h"

namespace tiedown {
namespace {

constexpr float kDt = test::MotionWorld::kDt;

class ParticlesManagerTest : public ::testing::Test, protected test::MotionWorld {
 protected:
  ParticlesManagerTest() {
    pool = &world.Add<PoolManager>("PoolManager");
    particles = &world.Add<ParticlesManager>("ParticlesManager");
  }
  void Begin(std::vector<ParticlesUnit> units) {
    particles->particlesUnits = std::move(units);
    world.Frame(kDt);
  }

  PoolManager* pool = nullptr;
  ParticlesManager* particles = nullptr;
};

TEST_F(ParticlesManagerTest, PlayWithoutAUsableEntrySpawnsNothing) {
  // This value only has to differ from ParticlesType::None, the kind that Play is asked for below.
  const auto unlisted = static_cast<ParticlesType>(7);
  struct Case {
    const char* what;
    std::vector<ParticlesUnit> table;
  };
  const Case cases[] = {
      {"empty table", {}},
      {"entry of another kind", {{unlisted, LoadTemplate("templates/effects/spark_burst.json")}}},
      {"entry without a template", {{ParticlesType::None, nullptr}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    particles->particlesUnits = c.table;
    const std::size_t objects = world.scene().ObjectCount();
    EXPECT_FALSE(particles->Play(ParticlesType::None, {1, 2, 3}, 1));
    world.Frame(kDt);
    EXPECT_EQ(world.scene().ObjectCount(), objects);
    // A spawn of a template without a unit would append one, so an empty list shows that the
    // request never reached the pool.
    EXPECT_TRUE(pool->poolUnits.empty());
  }
  EXPECT_TRUE(world.log().Lines().empty());
}

TEST_F(ParticlesManagerTest, FirstEntryOfAKindWins) {
  Begin({{ParticlesType::None, AddTemplate("test/first.json", R"({"objects": [{"name": "First"}]})")},
         {ParticlesType::None, AddTemplate("test/second.json", R"({"objects": [{"name": "Second"}]})")}});
  EXPECT_EQ(particles->Play(ParticlesType::None, {}, 0)->Name(), "First");
}

// The authored burst plays at the given place, runs its particles down, and its instance goes
// back to the pool after its lifetime in game time: paused frames do not count.
TEST_F(ParticlesManagerTest, AuthoredEffectPlaysThroughThePoolAndGoesBackInGameTime) {
  Begin({{ParticlesType::None, LoadTemplate("templates/effects/spark_burst.json")}});
  Ref<SceneObject> effect = particles->Play(ParticlesType::None, {1, 2, 3}, 1.5f);
  ASSERT_TRUE(effect);
  EXPECT_TRUE(effect->IsActiveInTree());
  EXPECT_EQ(effect->GetTransform().Position(), Vec3(1, 2, 3));
  Ref<ParticleEmitter> emitter = effect->GetComponent<ParticleEmitter>();
  ASSERT_TRUE(emitter);
  world.Frame(kDt);
  EXPECT_EQ(emitter->Particles().size(), static_cast<std::size_t>(emitter->count));
  for (const auto& p : emitter->Particles()) EXPECT_EQ(p.position, Vec3(1, 2, 3)) << "burst from where it was placed";

  // Together with the frame above this makes ten frames, 1.0 s of game time, so the 1.5 s instance
  // is still out while its particles are gone.
  world.Frames(9, kDt);
  EXPECT_TRUE(emitter->Particles().empty()) << "0.5 s lifetime is over";
  world.time().SetTimeScale(0);
  world.Frames(20, kDt);
  world.time().SetTimeScale(1);
  // The 20 paused frames add nothing, so 1.0 s plus these four frames gives 1.4 s; the single
  // frame after them reaches 1.5 s and the return.
  world.Frames(4, kDt);
  EXPECT_FALSE(effect->GetComponent<PoolObject>()->Idle()) << "1.4 s of game time";
  world.Frame(kDt);
  EXPECT_TRUE(effect->GetComponent<PoolObject>()->Idle());

  EXPECT_TRUE(particles->Play(ParticlesType::None, {0, 0, 0}, 0) == effect) << "reused";
  world.Frame(kDt);
  EXPECT_EQ(emitter->Particles().size(), static_cast<std::size_t>(emitter->count)) << "a fresh burst";
}

}  // namespace
}  // namespace tiedown
