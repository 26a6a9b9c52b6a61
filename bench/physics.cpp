// One fixed step (0.02 s, four substeps) of N dynamic boxes riding a kinematic bed that sways
// sideways, through the PhysicsWorld and its components, beside bare Bullet stepping the same
// bodies with the same solver settings and substeps. The difference is what the engine adds:
// pushing the kinematic target in, interpolating it per substep, writing the dynamic poses
// back to the transforms and looking for trigger contacts.
//
// A real level's step too: the shipped game riding the last level (three ropes tied, the
// truck, its road and its trigger zones), the whole scene's PhysicsWorld step beside Bullet's
// own simulation steps within it, timed inside that very world (see BulletStepClock: the
// bookkeeping passes of stepSimulation around its single step count on the engine's side, so
// the ratio is at most what the engine adds). The boxes above have no triggers and no game
// code behind them; here their cost is in.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "BulletStepClock.h"
#include "Game.h"
#include "RatioReport.h"
#include "SimulatedScene.h"
#include "core/EventManager.h"
#include "data/DataManager.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/LevelManager.h"
#include "gameplay/Locker.h"
#include "gameplay/RopeUnit.h"
#include "platform/scene/Camera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"
#include "platform/services/Services.h"

namespace tiedown {
namespace {

constexpr float kStep = 0.02f;
constexpr float kSpacing = 1.5f;

int Side(int count) { return static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count)))); }
float BedWidth(int count) { return static_cast<float>(Side(count)) * kSpacing + 2; }
Vec3 BoxStart(int i, int count) {
  const int side = Side(count);
  const float half = static_cast<float>(side - 1) * kSpacing / 2;
  return {static_cast<float>(i % side) * kSpacing - half, 0.75f, static_cast<float>(i / side) * kSpacing - half};
}
// Gentle enough that friction keeps every box on the bed for as long as it is measured.
float BedX(long step) { return 0.3f * std::sin(static_cast<float>(step) * kStep * 2.0f); }

struct EngineSetUp : bench::SimulatedScene {
  RigidBody* bed = nullptr;
  std::vector<Transform*> boxes;
  long steps = 0;

  explicit EngineSetUp(int count) {
    SceneObject& bedObject = scene->CreateObject("Bed");
    bed = &bedObject.AddComponent<RigidBody>();
    bed->kinematic = true;
    bedObject.AddComponent<BoxCollider>().size = {BedWidth(count), 0.5f, BedWidth(count)};
    for (int i = 0; i < count; ++i) {
      SceneObject& box = scene->CreateObject("Box");
      box.GetTransform().SetPosition(BoxStart(i, count));
      box.AddComponent<RigidBody>().mass = 10;
      box.AddComponent<BoxCollider>();
      boxes.push_back(&box.GetTransform());
    }
    scene->Start();
  }
  int OnBed() const {
    int on = 0;
    for (const Transform* box : boxes) on += box->Position().y > 0.5f;
    return on;
  }
  void Step() {
    bed->MovePosition({BedX(++steps), 0, 0});
    physics.Step(kStep);
  }
};

struct BareSetUp {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  btBoxShape bedShape;
  btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
  std::vector<std::unique_ptr<btDefaultMotionState>> motions;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  long steps = 0;

  explicit BareSetUp(int count) : bedShape(btVector3(BedWidth(count) / 2, 0.25f, BedWidth(count) / 2)) {
    world.setGravity(btVector3(0, PhysicsWorld::kGravity, 0));
    world.getSolverInfo().m_numIterations = PhysicsWorld::kSolverIterations;
    Add(bedShape, 0, btVector3(0, 0, 0));
    bodies[0]->setCollisionFlags(bodies[0]->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    bodies[0]->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(bodies[0].get());
    for (int i = 0; i < count; ++i) {
      const Vec3 at = BoxStart(i, count);
      Add(boxShape, 10, btVector3(at.x, at.y, at.z));
      world.addRigidBody(bodies.back().get());
    }
  }
  int OnBed() const {
    int on = 0;
    for (std::size_t i = 1; i < bodies.size(); ++i) on += bodies[i]->getWorldTransform().getOrigin().y() > 0.5f;
    return on;
  }
  ~BareSetUp() {
    for (auto& body : bodies) world.removeRigidBody(body.get());
  }
  void Add(btCollisionShape& shape, float mass, const btVector3& at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
    bodies.push_back(std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(mass, motions.back().get(), &shape, inertia)));
  }
  void Step() {
    const btVector3 from = bodies[0]->getWorldTransform().getOrigin();
    const btVector3 to(BedX(++steps), 0, 0);
    for (int i = 1; i <= PhysicsWorld::kSubsteps; ++i) {
      const btScalar t = static_cast<btScalar>(i) / PhysicsWorld::kSubsteps;
      motions[0]->setWorldTransform(btTransform(btQuaternion::getIdentity(), i == PhysicsWorld::kSubsteps ? to : from.lerp(to, t)));
      world.stepSimulation(kStep / PhysicsWorld::kSubsteps, 0, kStep / PhysicsWorld::kSubsteps);
    }
  }
};

template <class SetUp>
void Run(benchmark::State& state) {
  SetUp setUp(static_cast<int>(state.range(0)));
  for (int i = 0; i < 25; ++i) setUp.Step();  // settled on the bed
  for (auto _ : state) setUp.Step();
  state.counters["boxes"] = static_cast<double>(state.range(0));
  // Every box still riding: both sides did the same work to the end.
  state.counters["on_bed"] = setUp.OnBed();
}

void BM_PhysicsWorldStep(benchmark::State& state) { Run<EngineSetUp>(state); }
void BM_BareBulletStep(benchmark::State& state) { Run<BareSetUp>(state); }

// Times each step the frame loop asks of the world it stands in for.
struct TimedPhysics final : IPhysicsWorld {
  IPhysicsWorld* world = nullptr;
  std::uint64_t steps = 0;
  double seconds = 0;
  void Step(float fixedDeltaTime) override {
    const auto start = std::chrono::steady_clock::now();
    world->Step(fixedDeltaTime);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++steps;
  }
};

constexpr int kLevel = 21;
// Rope i on free locker kWinning[i]: the level's recorded win.
const std::vector<int> kWinning{0, 2, 4};

Vec2 ScreenOf(Vec3 world) {
  const Vec3 s = GameplayManager::Instance()->GetScene().FindComponent<Camera>()->WorldToScreen(world);
  return Vec2{s.x, s.y};
}

// A player's drag of a lock end onto a locker, as the level checker makes it: up and over the
// cargo, then in towards the locker from the lock's side, a few frames per leg.
void DragOverTheCargo(Game& game, Vec3 from, Vec3 to) {
  float top = 0;
  for (auto& body : LevelManager::Instance()->currentLevelSetup->FindAllInSubtree<RigidBody>())
    top = std::max(top, body->GetTransform().Position().y + body->GetTransform().WorldScale().y / 2);
  const float side = to.x + (from.x - to.x) * 0.3f;
  const Vec3 legs[] = {from, {(from.x + to.x) * 0.5f, top + 0.7f, from.z}, {side, to.y, to.z}, to};
  InputState& input = game.GetServices().input;
  input.PointerDown(ScreenOf(from));
  game.Frames(1);
  constexpr int kFramesPerLeg = 24;
  for (int leg = 0; leg < 3; ++leg)
    for (int f = 1; f <= kFramesPerLeg; ++f) {
      input.PointerMove(ScreenOf(legs[leg] + (legs[leg + 1] - legs[leg]) * (static_cast<float>(f) / kFramesPerLeg)));
      game.Frames(1);
    }
  input.PointerUp(ScreenOf(to));
  game.Frames(2);
}

// The shipped game on a throw-away data folder at the last level, its ropes dragged onto their
// lockers, settled for a second, just after StartRide; its frame loop steps the world through
// `timed`.
struct RidingLevel {
  std::filesystem::path data;
  std::unique_ptr<Game> game;
  TimedPhysics timed;

  RidingLevel() {
    data = std::filesystem::temp_directory_path() / ("tiedown-bench-level-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    Game::Options options;
    options.dataDir = data;
    options.seed = 1;
    {
      // A first launch stores the level; the second loads it, as a returning player's does.
      Game first(options);
      if (!first.Load()) return;
      first.Frames(1);
      DataManager::Instance()->SetLevel(kLevel);
      first.Quit();
    }
    game = std::make_unique<Game>(options);
    if (auto loaded = game->Load(); !loaded) {
      std::fprintf(stderr, "%s\n", loaded.ErrorMessage().c_str());
      game.reset();
      return;
    }
    game->Seconds(0.5);  // the main menu has arrived
    std::vector<Ref<Locker>> free;
    for (auto& l : LevelManager::Instance()->currentLevelSetup->FindAllInSubtree<Locker>())
      if (!l->currentRopeUnit) free.push_back(l);
    const auto& ropes = GameplayManager::Instance()->currentRopeUnits;
    for (std::size_t i = 0; i < kWinning.size() && i < ropes.size(); ++i)
      DragOverTheCargo(*game, ropes[i]->_lock->GetTransform().Position(),
                       free.at(static_cast<std::size_t>(kWinning[i]))->GetTransform().Position());
    game->Frames(60);
    EventManager::Instance()->Event(Message::StartRide);
    timed.world = game->GetServices().physics;
    game->GetServices().physics = &timed;
  }
  bool Riding() const { return game && GameplayManager::Instance()->Gameplay(); }
  // Frames until the world has stepped once more.
  void Step() {
    const std::uint64_t before = timed.steps;
    while (timed.steps == before) game->Frames(1);
  }
  ~RidingLevel() {
    if (game) {
      game->GetServices().physics = timed.world;
      game->Quit();
      game.reset();
    }
    std::filesystem::remove_all(data);
  }
};

// Steps of the ride measured, well inside the level's ride (it lasts some 12 s of 50 steps).
constexpr int kLevelSteps = 300;

// The benchmark's own (manual) time is the PhysicsWorld step; `bullet_us` the time of Bullet's
// simulation steps within the same steps, so that the two are compared on the same work.
void BM_LevelPhysicsWorldStep(benchmark::State& state) {
  RidingLevel riding;
  if (!riding.Riding()) {
    state.SkipWithError("the last level did not start riding");
    return;
  }
  bench::BulletStepClock bullet;
  double before = riding.timed.seconds;
  for (auto _ : state) {
    riding.Step();
    state.SetIterationTime(riding.timed.seconds - before);
    before = riding.timed.seconds;
  }
  const double steps = static_cast<double>(state.iterations());
  state.counters["bullet_us"] = bullet.Seconds() * 1e6 / steps;
  state.counters["bullet_steps"] = static_cast<double>(bullet.Calls()) / steps;
  // The cargo still aboard and the attempt running: both sides played the ride to the end.
  state.counters["riding"] = riding.Riding();
}

BENCHMARK(BM_LevelPhysicsWorldStep)->Iterations(kLevelSteps)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One name per size: the ratio report pairs benchmarks by name.
BENCHMARK(BM_PhysicsWorldStep)->Name("BM_PhysicsWorldStep64")->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletStep)->Name("BM_BareBulletStep64")->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsWorldStep)->Name("BM_PhysicsWorldStep256")->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletStep)->Name("BM_BareBulletStep256")->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tiedown

int main(int argc, char** argv) {
  return tiedown::bench::RunWithRatios(argc, argv,
                                       {{"BM_PhysicsWorldStep64", "BM_BareBulletStep64", 1.1},
                                        {"BM_PhysicsWorldStep256", "BM_BareBulletStep256", 1.1},
                                        {"BM_LevelPhysicsWorldStep", "BM_LevelPhysicsWorldStep:bullet_us", 1.1}});
}
