// Rigid bodies: built from their colliders, released before any rebuild, moved kinematically
// through the substeps, written back to their transforms after the step.

#include <btBulletDynamicsCommon.h>

#include <string>

#include "platform/physics/internal/BulletConversions.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace tiedown {

using namespace physics_internal;

// Takes the Bullet body out of the world and frees it, leaving the entry dirty for a rebuild. Its
// velocities are saved in the component first, where `BuildRigid` picks them up, so a rebuild does
// not stop a moving body.
void PhysicsWorld::Impl::ReleaseRigid(BodyEntry& b) {
  if (!b.rigid) return;
  if (RigidBody* rb = b.body.TryGet()) {
    rb->linearVelocity_ = FromBt(b.rigid->getLinearVelocity());
    rb->angularVelocity_ = FromBt(b.rigid->getAngularVelocity());
  }
  // Joints and rope ends fixed to the body let go now (Bullet keeps pointers to it), and find
  // the rebuilt body before the next step.
  for (auto& j : joints)
    if (j->bodies[0] == &b || j->bodies[1] == &b) DropJoint(*j);
  for (auto& r : ropes)
    for (RopeEnd& end : r->ends)
      if (end.body == &b) DropEnd(end);
  // The world lets go of the body before it is freed, and the motion state and compound go after
  // the body because it points to them.
  world.removeRigidBody(b.rigid.get());
  b.rigid.reset();
  b.motion.reset();
  b.compound.reset();
  b.dirty = true;
}

// Gathers the entry's colliders into one shape in the body's frame, creates the Bullet body at the
// transform's pose and adds it to the world. Shape, mass and flags have to be settled before the
// add, velocities follow it.
void PhysicsWorld::Impl::BuildRigid(BodyEntry& b) {
  assert(!b.rigid && "BuildRigid: the body is still in the world; ReleaseRigid it first, which also marks it dirty");
  b.dirty = false;
  // An entry without colliders is no longer dirty but has no `rigid`, which the per-step methods
  // below check for.
  if (b.colliders.empty()) return;
  RigidBody& rb = *b.raw;
  Transform& transform = rb.GetTransform();
  const btTransform pose = WorldTransformOf(transform);
  const btTransform toBody = pose.inverse();

  btCollisionShape* shape = nullptr;
  std::uint32_t group = 0, mask = 0;
  std::vector<btTransform> locals;
  for (ColliderEntry* c : b.colliders) {
    const btTransform offset(btQuaternion::getIdentity(), c->offset);
    // Exact for the body's own object, so that a lone collider there needs no compound.
    const bool own = &c->raw->GetSceneObject() == &rb.GetSceneObject();
    // Read right to left: the offset in the collider's frame, out to the world, then into the
    // body's frame. Without rotation or scale, a body at x = 10 and a child collider at x = 12
    // with offset 1 give a local x of 3.
    locals.push_back(own ? offset : toBody * WorldTransformOf(c->raw->GetTransform()) * offset);
    group |= c->raw->group;
    mask |= c->raw->mask;
  }
  // Bullet centres a body's shape on the body's origin, so even a single collider needs a compound
  // once it is shifted or turned.
  const bool alone = b.colliders.size() == 1 && IsIdentity(locals[0]);
  if (alone) {
    shape = b.colliders[0]->shape.get();
  } else {
    // The compound only points to its child shapes; the collider entries own them and have to keep
    // them for as long as the body uses it.
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.colliders.size()));
    for (std::size_t i = 0; i < b.colliders.size(); ++i)
      b.compound->addChildShape(locals[i], b.colliders[i]->shape.get());
    shape = b.compound.get();
  }

  b.kinematic = rb.kinematic;
  // Bullet takes mass 0 as a body that forces cannot move, which is what a kinematic one needs.
  float mass = 0;
  btVector3 inertia(0, 0, 0);
  if (!b.kinematic) {
    mass = rb.mass;
    // Written as "not greater" so that a NaN mass is caught along with zero and negative ones.
    if (!(mass > 0)) {
      rb.GetScene().GetLog().Warning("RigidBody on '" + rb.GetSceneObject().Name() + "' has mass " +
                                     std::to_string(mass) + "; simulated with mass 1");
      mass = 1;
    }
    shape->calculateLocalInertia(mass, inertia);
  }
  b.motion = std::make_unique<btDefaultMotionState>(pose);
  btRigidBody::btRigidBodyConstructionInfo info(mass, b.motion.get(), shape, inertia);
  info.m_friction = b.colliders.front()->raw->friction;
  b.rigid = std::make_unique<btRigidBody>(info);
  // Leads from the Bullet body back to its entry, so the entry has to stay at this address while
  // the body exists.
  b.rigid->setUserPointer(&b);
  if (b.kinematic) {
    // Both before the body is added: the world files it by them.
    b.rigid->setCollisionFlags(b.rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Bullet passes over sleeping bodies when it reads kinematic motion states, so this one may
    // never fall asleep.
    b.rigid->setActivationState(DISABLE_DEACTIVATION);
  }
  // Set before the add, because adding a body is when the world gives it its gravity.
  if (!rb.pulledByGravity) b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  world.addRigidBody(b.rigid.get(), static_cast<int>(group), static_cast<int>(mask));
  if (!b.kinematic) {
    b.rigid->setLinearVelocity(ToBt(rb.linearVelocity_));
    b.rigid->setAngularVelocity(ToBt(rb.angularVelocity_));
  }
  // Without this, `PushPlacements` would compare against an outdated record and could take the
  // current pose for a new placement.
  RecordWritten(b, transform);
}

bool PhysicsWorld::Impl::IsIdentity(const btTransform& t) {
  return t.getOrigin().isZero() && t.getRotation() == btQuaternion::getIdentity();
}

// Remembers the local pose and parent that `PushPlacements` compares against. Local values are
// used so that a moving parent does not look like a placement of the body itself.
void PhysicsWorld::Impl::RecordWritten(BodyEntry& b, const Transform& transform) {
  b.writtenLocalPosition = transform.LocalPosition();
  b.writtenLocalRotation = transform.LocalRotation();
  b.writtenParent = transform.Parent();
}

// Carries transform changes into Bullet: standalone colliders follow their world pose, dynamic
// bodies only a change of their own local pose. With `updateBounds` the bounding boxes of whatever
// moved are refreshed as well, since Bullet's broadphase goes by them.
void PhysicsWorld::Impl::PushPlacements(bool updateBounds) {
  for (auto& c : colliders) {
    if (!c->object) continue;
    const Transform::Pose pose = c->raw->GetTransform().WorldPose();
    if (SamePose(pose.position, pose.rotation, c->placedPosition, c->placedRotation)) continue;
    PlaceStandalone(*c);
    if (updateBounds) world.updateSingleAabb(c->object.get());
  }
  for (auto& b : bodies) {
    if (!b->rigid || b->kinematic) continue;
    Transform& transform = b->raw->GetTransform();
    if (transform.Parent() != b->writtenParent) {
      // Re-parented: its parent's moves never drag it, so the simulated world pose stands.
      RecordWritten(*b, transform);
    } else if (transform.LocalPosition() != b->writtenLocalPosition ||
               !(transform.LocalRotation() == b->writtenLocalRotation)) {
      // Game code placed the body; a move of its parent alone leaves its world motion be.
      const btTransform pose = WorldTransformOf(transform);
      b->rigid->setWorldTransform(pose);
      // Bullet fills motion states from the interpolation pose, which would otherwise still hold
      // the old place.
      b->rigid->setInterpolationWorldTransform(pose);
      // A sleeping body would stay hanging where it was put.
      b->rigid->activate(true);
      RecordWritten(*b, transform);
      if (updateBounds) world.updateSingleAabb(b->rigid.get());
    }
  }
}

// Fixes the start and target of each kinematic body for the whole step. A requested position or
// rotation applies on its own, the other part coming from the transform, so moving the transform
// directly works too.
void PhysicsWorld::Impl::AimKinematic() {
  for (auto& b : bodies) {
    if (!b->rigid || !b->kinematic) continue;
    RigidBody& rb = *b->raw;
    b->from = b->rigid->getWorldTransform();
    const Transform::Pose pose = rb.GetTransform().WorldPose();
    b->to = ToBt(rb.movePosition_.value_or(pose.position), rb.moveRotation_.value_or(pose.rotation));
    b->moving = !(b->from == b->to);
  }
}

// Puts each moving kinematic body at its share of the way from `from` to `to`: with four substeps,
// the second one puts it halfway. Bullet derives the body's velocity from these small moves, so
// contacts feel a steady motion instead of one jump.
void PhysicsWorld::Impl::MoveKinematic(int substep) {
  for (auto& b : bodies) {
    if (!b->rigid || !b->kinematic || !b->moving) continue;
    // The last substep uses the target itself, so interpolation rounding cannot leave the body
    // just short of it.
    if (substep == kSubsteps) {
      b->motion->setWorldTransform(b->to);
      continue;
    }
    // The cast comes before the division, which in integers would give 0 for every substep before
    // the last.
    const btScalar t = static_cast<btScalar>(substep) / kSubsteps;
    const btTransform& from = b->from;
    b->motion->setWorldTransform(btTransform(from.getRotation().slerp(b->to.getRotation(), t),
                                             from.getOrigin().lerp(b->to.getOrigin(), t)));
  }
}

// Writes the results of the step to the transforms: simulated poses for dynamic bodies, the
// requested targets for the others.
void PhysicsWorld::Impl::PullAfterStep() {
  for (auto& r : ropes)
    if (!r->segments.empty()) ReadJoints(*r);
  for (auto& b : bodies) {
    RigidBody& rb = *b->raw;
    Transform& transform = rb.GetTransform();
    if (b->rigid && !b->kinematic) {
      const btTransform& pose = b->rigid->getWorldTransform();
      transform.SetPosition(FromBt(pose.getOrigin()));
      transform.SetRotation(FromBt(pose.getRotation()));
      // Recorded after both writes, so that the next `PushPlacements` does not mistake the
      // simulation's own result for a placement by game code.
      RecordWritten(*b, transform);
    } else if (rb.movePosition_ || rb.moveRotation_) {
      // Kinematic, or a body of triggers only (not simulated, but its triggers ride on it).
      if (rb.movePosition_) transform.SetPosition(*rb.movePosition_);
      if (rb.moveRotation_) transform.SetRotation(*rb.moveRotation_);
      // A target lasts one step; from then on `AimKinematic` falls back to the transform, which
      // now holds the pose that was asked for.
      rb.movePosition_.reset();
      rb.moveRotation_.reset();
    }
  }
}

}  // namespace tiedown
