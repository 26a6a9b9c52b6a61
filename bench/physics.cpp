// One fixed step (0.02 s, four substeps) of N dynamic boxes riding a kinematic bed that sways
// sideways, through the PhysicsWorld and its components, beside bare Bullet stepping the same
// bodies with the same solver settings and substeps. The difference is what the engine adds:
// pushing the kinematic target in, interpolating it per substep, writing the dynamic poses
// back to the transforms and looking for trigger contacts.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "RatioReport.h"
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

struct EngineSetUp {
  PhysicsWorld physics;
  Services services;
  std::unique_ptr<Scene> scene = std::make_unique<Scene>(services);
  RigidBody* bed = nullptr;
  std::vector<Transform*> boxes;
  long steps = 0;

  explicit EngineSetUp(int count) {
    services.physics = &physics;
    services.Provide<PhysicsWorld>(&physics);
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
  ~EngineSetUp() { scene->Quit(); }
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
                                        {"BM_PhysicsWorldStep256", "BM_BareBulletStep256", 1.1}});
}
