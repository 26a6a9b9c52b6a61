// The feedback a player sees on level 1, through the real pointer and the shipped scene: the
// locker a dragged end heads for lights up, the snap throws a spark burst from the pool and
// pulses the ring, a win throws confetti, and a crate that lands on the road raises dust.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game.h"
#include "HeadlessRunner.h"
#include "HeadlessScript.h"
#include "app/ShippedGame.h"
#include "gameplay/Locker.h"
#include "motion/ParticlesManager.h"
#include "motion/PoolManager.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace tiedown {
namespace {

/// Level 1 on a fresh data folder, driven a script text at a time.
class EffectsRun {
 public:
  EffectsRun() : game_(folder_.Options()) {
    EXPECT_TRUE(game_.Load().Ok());
    game_.Seconds(0.5);
  }
  ~EffectsRun() { game_.Quit(); }

  void Steps(const std::string& steps) {
    auto script = HeadlessScript::ParseText(R"({"steps": [)" + steps + "]}", "run.json");
    ASSERT_TRUE(script.Ok()) << script.ErrorMessage();
    for (const ScriptStep& step : script.Value().steps) {
      auto ran = RunHeadlessStep(game_, step, "run.json");
      ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage();
    }
  }
  /// A pointer step's screen point for a world position.
  std::string ScreenOf(Vec3 world) {
    const Vec3 s = game_.GetScene().FindComponent<Camera>()->WorldToScreen(world);
    // Appended: GCC 12 at -O3 reads a literal prepended to a temporary as an overlapping copy.
    return std::string("[").append(std::to_string(s.x)).append(", ").append(std::to_string(s.y)).append("]");
  }
  SceneObject& Named(const char* name) { return game_.GetScene().Find(name).Get(); }
  Locker& LockerNamed(const char* name) { return Named(name).GetComponent<Locker>().Get(); }

  /// The handed-out instances of the kind's effect, from its pool.
  std::vector<Ref<SceneObject>> ActiveEffects(ParticlesType type) {
    std::vector<Ref<SceneObject>> out;
    const ParticlesUnit* entry = ParticlesManager::Instance()->GetParticlesUnit(type);
    if (!entry) return out;
    const PoolUnit* unit = PoolManager::Instance()->GetPoolUnitByTemplate(entry->particlesTemplate);
    if (!unit) return out;
    for (const Ref<SceneObject>& object : unit->allObjects)
      if (object->IsActiveSelf()) out.push_back(object);
    return out;
  }
  static std::size_t LiveParticles(const SceneObject& effect) {
    std::size_t n = 0;
    for (const Ref<ParticleEmitter>& e : effect.FindAllInSubtree<ParticleEmitter>()) n += e->Particles().size();
    return n;
  }

 private:
  test::ShippedGameFolder folder_;
  Game game_;
};

TEST(EffectsRunTest, TheLockerAheadLightsTheSnapBurstsAndPulsesAndAWinThrowsConfetti) {
  EffectsRun run;
  Locker& locker = run.LockerNamed("Locker0");
  const Vec3 ringAt = locker.GetTransform().Position();
  run.Steps(R"({"pointerDown": "Lock"}, {"frames": 2}, {"pointerMove": "Pin"}, {"frames": 10},
               {"pointerMove": "Cargo0"}, {"frames": 10})");
  EXPECT_FALSE(locker.Highlighted()) << "the end is over the crate, far from the locker";
  // Just short of the locker's catch radius: heading for it, not yet on it.
  run.Steps(R"({"pointerMove": )" + run.ScreenOf(ringAt + Vec3{-0.6f, 0, 0}) + R"(}, {"frames": 3})");
  EXPECT_TRUE(locker.Highlighted());
  EXPECT_FALSE(locker.currentRopeUnit);
  EXPECT_TRUE(run.ActiveEffects(ParticlesType::LockSnap).empty()) << "no burst before the snap";

  run.Steps(R"({"pointerMove": "Locker0"}, {"frames": 2})");
  ASSERT_TRUE(locker.currentRopeUnit) << "snapped";
  EXPECT_FALSE(locker.Highlighted()) << "a taken locker is not lit";
  EXPECT_GE(locker.PulseAge(), 0) << "the ring pulses";
  const auto bursts = run.ActiveEffects(ParticlesType::LockSnap);
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_LT(Vec3::Distance(bursts[0]->GetTransform().Position(), locker.lockAnchor->Position()), 0.01f);
  EXPECT_GT(EffectsRun::LiveParticles(bursts[0].Get()), 0u);

  run.Steps(R"({"pointerUp": "Locker0"}, {"seconds": 1})");
  EXPECT_LT(locker.PulseAge(), 0) << "one pulse, then still";
  EXPECT_TRUE(run.ActiveEffects(ParticlesType::LockSnap).empty()) << "the burst went back to its pool";
  EXPECT_TRUE(run.ActiveEffects(ParticlesType::Confetti).empty());

  run.Steps(R"({"click": "RideButton"}, {"seconds": 8.3})");
  ASSERT_TRUE(run.ActiveEffects(ParticlesType::Confetti).size() == 1u) << "won, with confetti";
  EXPECT_GT(EffectsRun::LiveParticles(run.ActiveEffects(ParticlesType::Confetti)[0].Get()), 50u);
  EXPECT_TRUE(run.ActiveEffects(ParticlesType::Dust).empty()) << "nothing fell";
}

// A drag that passes near the locker and is let go away from it leaves no locker lit.
TEST(EffectsRunTest, ALockerLitOnTheWayGoesOutWhenTheDragMovesOnOrEnds) {
  EffectsRun run;
  Locker& locker = run.LockerNamed("Locker0");
  const Vec3 ringAt = locker.GetTransform().Position();
  const std::string near = run.ScreenOf(ringAt + Vec3{-0.6f, 0, 0});
  run.Steps(R"({"pointerDown": "Lock"}, {"frames": 2}, {"pointerMove": "Cargo0"}, {"frames": 10},
               {"pointerMove": )" + near + R"(}, {"frames": 3})");
  ASSERT_TRUE(locker.Highlighted());
  run.Steps(R"({"pointerMove": "Cargo0"}, {"frames": 3})");
  EXPECT_FALSE(locker.Highlighted()) << "moved away";
  run.Steps(R"({"pointerMove": )" + near + R"(}, {"frames": 3}, {"pointerUp": )" + near + R"(}, {"frames": 3})");
  EXPECT_FALSE(locker.Highlighted()) << "let go short of it";
  EXPECT_FALSE(locker.currentRopeUnit);
}

TEST(EffectsRunTest, ACrateThatLandsOnTheRoadRaisesDustWhereItLands) {
  EffectsRun run;
  run.Steps(R"({"pointerDown": "Lock"}, {"frames": 2}, {"pointerUp": "Lock"}, {"seconds": 1},
               {"click": "RideButton"})");
  std::vector<Ref<SceneObject>> dust;
  for (int frame = 0; frame < 6 * 60 && dust.empty(); ++frame) {
    run.Steps(R"({"frames": 1})");
    dust = run.ActiveEffects(ParticlesType::Dust);
  }
  ASSERT_EQ(dust.size(), 1u) << "the crate fell off and hit the road";
  const Vec3 crate = run.Named("Cargo0").GetTransform().Position();
  const Vec3 at = dust[0]->GetTransform().Position();
  EXPECT_LT(at.y, 0.2f) << "on the road, not in the air";
  EXPECT_LT(std::hypot(at.x - crate.x, at.z - crate.z), 1.5f) << "under the crate";
}

}  // namespace
}  // namespace tiedown
