// One fixed step (0.02 s, four substeps) of a kinematic bed (2.4 x 0.3 x 6) swaying lengthwise
// with a row of 10 kg boxes, each with a rope of 15 capsules pinned to the bed on both sides
// and lying across its top, through the PhysicsWorld and its components, beside bare Bullet
// stepping the same bodies, chains and joints with the same settings and substeps. The same
// scene without ropes is measured on both sides too: the difference, per rope, is what a rope
// costs a step.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "RatioReport.h"
#include "SimulatedScene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Rope.h"
#include "platform/scene/Scene.h"
#include "platform/services/Services.h"

namespace tiedown {
namespace {

constexpr float kStep = 0.02f;
constexpr int kSegments = 15;
constexpr float kRopeLength = 2.3f;
constexpr float kTopY = 0.15f;
// The ends sit a little above the boxes' tops, so the rope is laid straight and sags onto them.
constexpr float kEndY = 1.1f;
constexpr float kEndX = 1.1f;

float BoxZ(int i) { return static_cast<float>(i - 1) * 1.6f; }
// Gentle enough that friction keeps every box on the bed for as long as it is measured.
float BedZ(long step) { return 0.3f * std::sin(static_cast<float>(step) * kStep * 2.0f); }

struct EngineSetUp : bench::SimulatedScene {
  RigidBody* bed = nullptr;
  std::vector<Transform*> boxes;
  long steps = 0;

  explicit EngineSetUp(int ropes) {
    SceneObject& bedObject = scene->CreateObject("Bed");
    bed = &bedObject.AddComponent<RigidBody>();
    bed->kinematic = true;
    bedObject.AddComponent<BoxCollider>().size = {2.4f, 0.3f, 6};
    for (int i = 0; i < 3; ++i) {
      SceneObject& box = scene->CreateObject("Box");
      box.GetTransform().SetPosition({0, kTopY + 0.4f, BoxZ(i)});
      box.AddComponent<RigidBody>().mass = 10;
      box.AddComponent<BoxCollider>().size = {0.8f, 0.8f, 0.8f};
      boxes.push_back(&box.GetTransform());
    }
    for (int i = 0; i < ropes; ++i) {
      Transform& pin = scene->CreateObject("Pin", &bedObject.GetTransform()).GetTransform();
      pin.SetPosition({-kEndX, kEndY, BoxZ(i)});
      Transform& lock = scene->CreateObject("Lock", &bedObject.GetTransform()).GetTransform();
      lock.SetPosition({kEndX, kEndY, BoxZ(i)});
      Rope& rope = scene->CreateObject("Rope").AddComponent<Rope>();
      rope.pin = RefTo(pin);
      rope.lockEnd = RefTo(lock);
      rope.length = kRopeLength;
      rope.segmentCount = kSegments;
    }
    scene->Start();
  }
  int OnBed() const {
    int on = 0;
    for (const Transform* box : boxes) on += box->Position().y > 0.3f;
    return on;
  }
  void Step() {
    bed->MovePosition({0, 0, BedZ(++steps)});
    physics.Step(kStep);
  }
};

struct BareSetUp {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  btBoxShape bedShape{btVector3(1.2f, 0.15f, 3)};
  btBoxShape boxShape{btVector3(0.4f, 0.4f, 0.4f)};
  btCapsuleShape segmentShape{0.05f, kRopeLength / kSegments};
  std::vector<std::unique_ptr<btDefaultMotionState>> motions;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btPoint2PointConstraint>> joints;
  long steps = 0;

  explicit BareSetUp(int ropes) {
    world.setGravity(btVector3(0, PhysicsWorld::kGravity, 0));
    world.getSolverInfo().m_numIterations = PhysicsWorld::kSolverIterations;
    btRigidBody& bed = Add(bedShape, 0, btTransform::getIdentity());
    bed.setCollisionFlags(bed.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    bed.setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(&bed);
    for (int i = 0; i < 3; ++i) {
      Add(boxShape, 10, btTransform(btQuaternion::getIdentity(), btVector3(0, kTopY + 0.4f, BoxZ(i))));
      world.addRigidBody(bodies.back().get());
    }
    const float spacing = kRopeLength / kSegments;
    const btVector3 up(0, spacing / 2, 0), down(0, -spacing / 2, 0);
    // Capsules along y turned to lie along x.
    const btQuaternion along = shortestArcQuat(btVector3(0, 1, 0), btVector3(1, 0, 0));
    for (int r = 0; r < ropes; ++r) {
      const btVector3 pin(-kEndX, kEndY, BoxZ(r)), lock(kEndX, kEndY, BoxZ(r));
      btRigidBody* previous = nullptr;
      for (int i = 0; i < kSegments; ++i) {
        const btScalar t = (static_cast<btScalar>(i) + btScalar(0.5)) / kSegments;
        btRigidBody& segment = Add(segmentShape, 0.4f / kSegments, btTransform(along, pin.lerp(lock, t)));
        segment.setDamping(0.1f, 0.3f);
        segment.setFriction(0.5f);
        segment.setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(&segment);
        if (previous) {
          joints.push_back(std::make_unique<btPoint2PointConstraint>(*previous, segment, up, down));
        } else {
          joints.push_back(std::make_unique<btPoint2PointConstraint>(segment, bed, down, pin));
        }
        world.addConstraint(joints.back().get(), true);
        previous = &segment;
      }
      joints.push_back(std::make_unique<btPoint2PointConstraint>(*previous, bed, up, lock));
      world.addConstraint(joints.back().get(), true);
    }
  }
  int OnBed() const {
    int on = 0;
    for (std::size_t i = 1; i <= 3; ++i) on += bodies[i]->getWorldTransform().getOrigin().y() > 0.3f;
    return on;
  }
  ~BareSetUp() {
    for (auto& joint : joints) world.removeConstraint(joint.get());
    for (auto& body : bodies) world.removeRigidBody(body.get());
  }
  btRigidBody& Add(btCollisionShape& shape, float mass, const btTransform& at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    motions.push_back(std::make_unique<btDefaultMotionState>(at));
    bodies.push_back(std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(mass, motions.back().get(), &shape, inertia)));
    return *bodies.back();
  }
  void Step() {
    const btVector3 from = bodies[0]->getWorldTransform().getOrigin();
    const btVector3 to(0, 0, BedZ(++steps));
    for (int i = 1; i <= PhysicsWorld::kSubsteps; ++i) {
      const btScalar t = static_cast<btScalar>(i) / PhysicsWorld::kSubsteps;
      motions[0]->setWorldTransform(
          btTransform(btQuaternion::getIdentity(), i == PhysicsWorld::kSubsteps ? to : from.lerp(to, t)));
      world.stepSimulation(kStep / PhysicsWorld::kSubsteps, 0, kStep / PhysicsWorld::kSubsteps);
    }
  }
};

template <class SetUp>
void Run(benchmark::State& state) {
  SetUp setUp(static_cast<int>(state.range(0)));
  for (int i = 0; i < 50; ++i) setUp.Step();  // settled: the ropes lie on the boxes
  for (auto _ : state) setUp.Step();
  state.counters["ropes"] = static_cast<double>(state.range(0));
  // Every box still riding: both sides did the same work to the end.
  state.counters["on_bed"] = setUp.OnBed();
}

void BM_RopeWorldStep(benchmark::State& state) { Run<EngineSetUp>(state); }
void BM_BareRopeStep(benchmark::State& state) { Run<BareSetUp>(state); }

// One name per size: the ratio report pairs benchmarks by name.
BENCHMARK(BM_RopeWorldStep)->Name("BM_RopeWorldStep0")->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareRopeStep)->Name("BM_BareRopeStep0")->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RopeWorldStep)->Name("BM_RopeWorldStep3")->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareRopeStep)->Name("BM_BareRopeStep3")->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tiedown

int main(int argc, char** argv) {
  return tiedown::bench::RunWithRatios(argc, argv,
                                       {{"BM_RopeWorldStep0", "BM_BareRopeStep0", 1.1},
                                        {"BM_RopeWorldStep3", "BM_BareRopeStep3", 1.1}});
}
