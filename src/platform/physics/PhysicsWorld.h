#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/math/Vec3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RaycastFilter.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/IPhysicsWorld.h"

namespace tiedown {

class RigidBody;
class Rope;
class SwingJoint;
struct BodyEntry;
struct JointEntry;
struct RopeEntry;

/// The rigid-body simulation of a scene: the colliders and bodies that are enabled, stepped
/// by the frame loop. The app makes one, points `SceneServices::physics` at it and
/// `Provide`s it; tests make their own. It must outlive the scenes whose components joined it.
///
/// One `Step` of the fixed step runs `kSubsteps` equal simulation steps. Before them, what
/// game code moved is pushed in (static colliders, kinematic targets, dynamic bodies placed by
/// hand); kinematic bodies move from their pose before the step to their target in equal
/// parts, one per substep. After them, dynamic bodies' world poses are written back to their
/// transforms, trigger contacts are compared with the last step's, and the enter and leave
/// calls are made, so no game code runs while the simulation walks its contacts.
/// The same set-up and the same calls give bit-identical poses, in one process or across
/// processes. Ropes are simulated in the same substeps: their ends fixed to bodies move with
/// those bodies, ends that follow a transform reach it in equal parts, one per substep.
/// Joints are built after the bodies they hold and leave the world before either body does.
class PhysicsWorld final : public IPhysicsWorld {
 public:
  static constexpr int kSubsteps = 4;
  static constexpr int kSolverIterations = 13;
  /// An iteration whose largest impulse change, squared, is below this (in N² s²) ends the
  /// solve: a thousandth of a newton second, against the half a newton second a 10 kg box
  /// takes from gravity in a substep.
  static constexpr float kSettledResidual = 1e-6f;
  static constexpr float kGravity = -9.81f;

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void Step(float fixedDeltaTime) override;
  /// Builds now what the next step would build first: what joined or changed since the last
  /// step, and the ropes a `Rope::LayTaut` waits on. A level's loading can take that cost
  /// rather than its first frame; the next step then simulates as it would have.
  void Build();

  /// Takes everything out of the simulation and builds it afresh at the next step or ray, in
  /// the order it joined, from the transforms (and the velocities bodies had), with none of
  /// the simulation's history: no contacts, no solver warm start, a fresh broadphase. The same
  /// poses then give bit-identical steps however they were reached. Joints are rebuilt at the
  /// frames they were first placed with; a rope is laid afresh (`Rope::LayTaut`) towards its
  /// lock end at its present rest length, or as a pending `LayTaut` asks.
  void Restart();

  /// The nearest collider whose group is in `mask` along the ray from `origin` in `direction`
  /// (any length but zero), within `maxDistance`; nothing when none is. Static colliders and
  /// dynamic bodies are where their transforms say; kinematic bodies where the last step
  /// left them (they reach their targets only by stepping).
  std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                    std::uint32_t mask = Collider::kAllGroups, const RaycastFilter& filter = {});

  /// Objects in the simulation now (a body with all its colliders counts once, a static or
  /// trigger collider once each, a rope once per segment); colliders, bodies and ropes enabled
  /// since the last step or ray are counted once they are built, at the next one.
  std::size_t SimulatedObjectCount() const;
  /// True while the simulation itself runs (inside its substeps), when no game code may.
  bool Simulating() const;

 private:
  friend class Collider;
  friend class RigidBody;
  friend class Rope;
  friend class SwingJoint;
  void Join(Collider& collider);
  void Leave(Collider& collider);
  void Join(RigidBody& body);
  void Leave(RigidBody& body);
  void Join(Rope& rope);
  void Leave(Rope& rope);
  void Relay(Rope& rope);
  void Join(SwingJoint& joint);
  void Leave(SwingJoint& joint);
  Vec3 LinearVelocityOf(const BodyEntry& entry) const;
  Vec3 AngularVelocityOf(const BodyEntry& entry) const;
  void SetVelocities(BodyEntry& entry, Vec3 linear, Vec3 angular);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tiedown
