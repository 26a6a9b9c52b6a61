#pragma once

// The physics world's inside, shared by the files of one concern each (PhysicsWorld.cpp,
// PhysicsColliders.cpp, PhysicsBodies.cpp, PhysicsRopes.cpp, PhysicsJoints.cpp,
// PhysicsTriggers.cpp). Internal to the physics module.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/physics/internal/PhysicsEntries.h"
#include "platform/physics/PhysicsWorld.h"

namespace tiedown {

/// The Bullet world and every entry in it. Entries are built lazily by `Flush` before a step
/// or a ray; anything Bullet points at (a body, a constraint) is taken out of the world
/// before it is freed or rebuilt.
struct PhysicsWorld::Impl {
  struct Touch {
    ColliderEntry* trigger;
    ColliderEntry* other;
    bool operator==(const Touch&) const = default;
  };
  struct TriggerEvent {
    Ref<Collider> trigger;
    Ref<Collider> other;
    bool entered;
  };

  Impl();
  ~Impl();

  /// Builds what joined or changed since the last step or ray, in the order it joined.
  void Flush();

  // Colliders (PhysicsColliders.cpp).
  void DropStandalone(ColliderEntry& c);
  void Detach(ColliderEntry& c);
  BodyEntry* BodyFor(const Collider& collider) const;
  void BuildShape(ColliderEntry& c);
  void PlaceStandalone(ColliderEntry& c);
  void BuildStandalone(ColliderEntry& c);

  // Rigid bodies (PhysicsBodies.cpp).
  void ReleaseRigid(BodyEntry& b);
  void BuildRigid(BodyEntry& b);
  static bool IsIdentity(const btTransform& t);
  static void RecordWritten(BodyEntry& b, const Transform& transform);
  /// What game code placed since the last step: static and trigger colliders whose transforms
  /// moved, dynamic bodies set to a pose. Rays between steps need the bounds updated at once.
  void PushPlacements(bool updateBounds);
  /// Each kinematic body goes from where the last step left it to its target.
  void AimKinematic();
  void MoveKinematic(int substep);
  void PullAfterStep();

  // Ropes (PhysicsRopes.cpp).
  void DropEnd(RopeEnd& end);
  void ReleaseRope(RopeEntry& r);
  static Transform* EndTransform(const RopeEntry& r, int end);
  void BuildRope(RopeEntry& r);
  /// The nearest simulated body at or above an end's transform.
  BodyEntry* BodyAt(const Transform* transform) const;
  /// Each rope end finds what holds it now and where it goes this step; a tightening moves on.
  void AimRopes();
  void AimEnd(RopeEntry& r, int e);
  void MoveRopeEnds(int substep);
  /// Each joint where its two segments meet (they part a little under load); the ends where
  /// the end segments end.
  static void ReadJoints(RopeEntry& r);
  /// Where a joint sits on a segment: the centre of one of its end caps.
  static btVector3 PivotOn(int side, float spacing) { return btVector3(0, side * spacing / 2, 0); }

  // Swing joints (PhysicsJoints.cpp).
  void DropJoint(JointEntry& j);
  static void WarnOnce(JointEntry& j, const std::string& problem);
  /// Degrees as authored to the radians of a span: 0 (free) is the widest span there is.
  static btScalar Span(JointEntry& j, float degrees, const char* name);
  /// The joint's frames on both bodies from their poses now: its rest pose.
  void PlaceJoint(JointEntry& j, const RigidBody& own, const RigidBody* connected);
  /// Builds the constraint once both bodies are simulated; until then the joint waits.
  void BuildJoint(JointEntry& j);

  // Trigger contacts (PhysicsTriggers.cpp).
  void Forget(ColliderEntry& c);
  void CollectTriggers();
  void DeliverTriggers();

  // What a joint fixed to the world holds on to: a body of no mass at the origin, never
  // added to the world.
  btRigidBody ground{btRigidBody::btRigidBodyConstructionInfo(0, nullptr, nullptr)};
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  // Declared after the world: entries hold what the world points at, and the destructor
  // takes everything out of the world before either goes.
  std::vector<std::unique_ptr<ColliderEntry>> colliders;
  std::vector<std::unique_ptr<BodyEntry>> bodies;
  std::vector<std::unique_ptr<RopeEntry>> ropes;
  std::vector<std::unique_ptr<JointEntry>> joints;
  std::vector<Touch> touching;
  std::vector<TriggerEvent> events;
  bool dirty = false;
  bool simulating = false;
};

}  // namespace tiedown
