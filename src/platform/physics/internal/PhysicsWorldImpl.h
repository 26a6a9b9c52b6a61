#pragma once

// The physics world's inside, shared by the files of one concern each (PhysicsWorld.cpp,
// PhysicsColliders.cpp, PhysicsBodies.cpp, PhysicsRopes.cpp, PhysicsJoints.cpp,
// PhysicsTriggers.cpp). Internal to the physics module.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/physics/internal/CapsuleBoxContact.h"
#include "platform/physics/internal/PhysicsEntries.h"
#include "platform/physics/internal/PointJoint.h"
#include "platform/physics/PhysicsWorld.h"

namespace tiedown {

/// Which pairs of objects the simulation keeps in touch: only those where one can move and
/// push (a dynamic body or a rope segment) and neither is a trigger. Static scenery never
/// meets static scenery or the kinematic truck, so it costs nothing while nothing touches it;
/// triggers answer their own queries after each step.
struct ContactPairs final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
      return false;
    const auto* first = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* second = static_cast<const btCollisionObject*>(b->m_clientObject);
    if ((first->getCollisionFlags() | second->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE)
      return false;
    return !(first->isStaticOrKinematicObject() && second->isStaticOrKinematicObject());
  }
};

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
  /// Builds the chain (taking out the one there was): along the straight line between its
  /// ends, or along the laid route a `LayTaut` asked for.
  void BuildRope(RopeEntry& r);
  /// Rebuilds each rope a `LayTaut` asked for along its laid route.
  void LayRopes();
  /// The `count + 1` points the chain is built through, from the pin end, and the spacing
  /// (`r.spacing`) and rest spacing they give: the laid route when a `LayTaut` waits, else the
  /// straight line between the ends at the authored length.
  std::vector<btVector3> RouteOf(RopeEntry& r, int count, float length, float radius);
  /// `count + 1` joints evenly along the line from `from` to `to`, each part of the line that
  /// passes through something the rope collides with lifted until a ball of `radius` clears it.
  std::vector<btVector3> LaidRoute(const Rope& rope, btVector3 from, btVector3 to, int count, btScalar radius);
  /// Something the rope collides with (triggers aside) overlaps `probe` placed at `at`.
  bool Blocked(const Rope& rope, btCollisionObject& probe, btVector3 at);
  /// The nearest simulated body at or above an end's transform.
  BodyEntry* BodyAt(const Transform* transform) const;
  /// Each rope end finds what holds it now and where it goes this step; a tightening moves on.
  void AimRopes();
  void AimEnd(RopeEntry& r, int e);
  void MoveRopeEnds(int substep);
  /// Each joint where its two segments meet (they part a little under load); the ends where
  /// the end segments end.
  static void ReadJoints(RopeEntry& r);
  /// How much of a joint's gap each substep closes. Bullet's usual fifth lets a long chain
  /// under load stretch at the few solver iterations the world runs; a rope must not, nor a
  /// limb come away from its body.
  static constexpr btScalar kJointErp = 0.8f;
  static void Stiffen(btPoint2PointConstraint& joint) { joint.setParam(BT_CONSTRAINT_ERP, kJointErp); }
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
  // Before the broadphase, whose pair cache points at it.
  ContactPairs contactPairs;
  btDefaultCollisionConfiguration configuration;
  // Before the dispatcher, which points at them: a rope's capsules against boxes, either order.
  physics_internal::CapsuleBoxContact::Maker capsuleOnBox{false};
  physics_internal::CapsuleBoxContact::Maker boxUnderCapsule{true};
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
