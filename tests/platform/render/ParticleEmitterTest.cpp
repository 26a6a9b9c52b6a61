/*
 * Follows a burst of particles from emission through motion and fading to removal by age or
 * deactivation. The fixture runs one frame after setting up the emitter, so each test starts with
 * five particles just emitted.
 */
#include "platform/render/ParticleEmitter.h"

#include <gtest/gtest.h>

#include "TestWorld.h"

namespace tiedown {
namespace {

constexpr float kDt = 0.1f;

class ParticleEmitterTest : public ::testing::Test {
 protected:
  ParticleEmitterTest() {
    SceneObject& object = world.scene().CreateObject("Emitter");
    object.GetTransform().SetPosition({0, 5, 0});
    emitter = &object.AddComponent<ParticleEmitter>();
    emitter->count = 5;
    // Lies between three and four frames of 0.1 s, so rounding in the summed ages cannot decide
    // whether a particle is still alive.
    emitter->lifetime = 0.35f;
    emitter->speed = 2;
    emitter->gravity = {0, -10, 0};
    // This frame emits the burst but does not yet move it: the first test finds age 0 at the
    // emitter's own position.
    world.Frame(kDt);
  }
  test::TestWorld world;
  ParticleEmitter* emitter = nullptr;
};

TEST_F(ParticleEmitterTest, BurstsOnEnableAndFallsUnderGravityInGameTime) {
  ASSERT_EQ(emitter->Particles().size(), 5u);
  const ParticleEmitter::Particle first = emitter->Particles()[0];
  EXPECT_EQ(first.position, Vec3(0, 5, 0));
  EXPECT_EQ(first.age, 0);
  EXPECT_NEAR(first.velocity.Length(), 2, 1e-5) << "speed in a random direction";

  world.time().SetTimeScale(0);
  world.Frames(3, kDt);
  EXPECT_EQ(emitter->Particles()[0].position, first.position) << "paused";
  world.time().SetTimeScale(1);

  world.Frame(kDt);
  // Gravity changes the velocity before the position moves: -10 * 0.1 takes 1 off y, and the step
  // below uses this new velocity.
  const Vec3 velocity = first.velocity + Vec3{0, -1, 0};
  const ParticleEmitter::Particle& moved = emitter->Particles()[0];
  EXPECT_NEAR(Vec3::Distance(moved.velocity, velocity), 0, 1e-5);
  EXPECT_NEAR(Vec3::Distance(moved.position, first.position + velocity * kDt), 0, 1e-5);
  EXPECT_LT(emitter->ColorOf(moved).a, emitter->color.a) << "fades with age";

  // The unpaused frame above made the age 0.1, so these two bring it to 0.3, under 0.35. The next
  // frame reaches 0.4 and removes the particles.
  world.Frames(2, kDt);
  EXPECT_EQ(emitter->Particles().size(), 5u);
  world.Frame(kDt);
  EXPECT_TRUE(emitter->Particles().empty()) << "older than the lifetime";
}

TEST_F(ParticleEmitterTest, DeactivationClearsAndReactivationBurstsAgain) {
  emitter->GetSceneObject().SetActive(false);
  EXPECT_TRUE(emitter->Particles().empty());
  emitter->GetSceneObject().SetActive(true);
  emitter->GetTransform().SetPosition({3, 0, 0});  // placed after activation, as the pool does
  EXPECT_TRUE(emitter->Particles().empty());
  world.Frame(kDt);
  ASSERT_EQ(emitter->Particles().size(), 5u);
  EXPECT_EQ(emitter->Particles()[0].position, Vec3(3, 0, 0));
  emitter->count = 0;
  // Five particles are alive here, so an empty list afterwards shows that Emit replaces the old
  // burst and does not add to it.
  emitter->Emit();
  EXPECT_TRUE(emitter->Particles().empty());
}

}  // namespace
}  // namespace tiedown
