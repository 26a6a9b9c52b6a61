#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/internal/BulletConversions.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Rope.h"
#include "platform/physics/SwingJoint.h"

namespace tiedown {

using namespace physics_internal;

namespace {

/// The nearest hit that the filter lets through.
struct NearestRay final : btCollisionWorld::ClosestRayResultCallback {
  NearestRay(const btVector3& from, const btVector3& to, std::uint32_t mask, const RaycastFilter& filter)
      : ClosestRayResultCallback(from, to), filter_(filter) {
    m_collisionFilterGroup = -1;
    m_collisionFilterMask = static_cast<int>(mask);
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return !(filter_.skipTriggers && (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    ColliderEntry* entry =
        EntryOf(result.m_collisionObject, result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0);
    if (!entry) return m_closestHitFraction;
    for (const Ref<Collider>& ignored : filter_.ignore)
      if (ignored.TryGet() == entry->raw) return m_closestHitFraction;
    hit = entry;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }
  const RaycastFilter& filter_;
  ColliderEntry* hit = nullptr;
};

}  // namespace

PhysicsWorld::Impl::Impl()
    : dispatcher(&configuration),
      world(&dispatcher, &broadphase, &solver, &configuration) {
  world.getPairCache()->setOverlapFilterCallback(&contactPairs);
  // Only the contacts: closest-point queries stay on the general path.
  dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleOnBox);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxUnderCapsule);
  world.setGravity(btVector3(0, kGravity, 0));
  world.getSolverInfo().m_numIterations = kSolverIterations;
  // Cargo at rest on the bed settles in a few iterations; the rest would change nothing. A
  // rope's chain never gets this still within the iterations, so a roped ride runs them all.
  world.getSolverInfo().m_leastSquaresResidualThreshold = kSettledResidual;
}

PhysicsWorld::Impl::~Impl() {
  // Whatever is left (a scene freed without its steps) leaves the world before the world
  // goes, and its components forget it. Joints and ropes first: they hold bodies.
  for (auto& j : joints) {
    DropJoint(*j);
    if (SwingJoint* joint = j->joint.TryGet()) {
      joint->entry_ = nullptr;
      joint->world_ = nullptr;
    }
  }
  for (auto& r : ropes) {
    ReleaseRope(*r);
    if (Rope* rope = r->rope.TryGet()) {
      rope->entry_ = nullptr;
      rope->world_ = nullptr;
    }
  }
  for (auto& b : bodies) {
    ReleaseRigid(*b);
    if (RigidBody* rb = b->body.TryGet()) {
      rb->entry_ = nullptr;
      rb->world_ = nullptr;
    }
  }
  for (auto& c : colliders) {
    DropStandalone(*c);
    if (Collider* col = c->collider.TryGet()) {
      col->entry_ = nullptr;
      col->world_ = nullptr;
    }
  }
}

/// Builds what joined or changed since the last step or ray, in the order it joined.
void PhysicsWorld::Impl::Flush() {
  // Components freed without their steps (a scene dropped without quitting) are let go of
  // here, before anything reads through them.
  if (!dirty)
    for (const auto& c : colliders) dirty |= !c->collider;
  if (!dirty)
    for (const auto& b : bodies) dirty |= !b->body;
  if (!dirty)
    for (const auto& r : ropes) dirty |= !r->rope;
  if (!dirty)
    for (const auto& j : joints) dirty |= !j->joint;
  if (!dirty) return;
  dirty = false;
  // A scene freed without its steps leaves entries whose components are gone.
  for (auto& j : joints)
    if (!j->joint) DropJoint(*j);
  std::erase_if(joints, [](const auto& j) { return !j->joint; });
  for (auto& r : ropes)
    if (!r->rope) ReleaseRope(*r);
  std::erase_if(ropes, [](const auto& r) { return !r->rope; });
  for (auto& c : colliders)
    if (!c->collider) {
      Detach(*c);
      Forget(*c);
    }
  std::erase_if(colliders, [](const auto& c) { return !c->collider; });
  for (auto& b : bodies)
    if (!b->body) {
      ReleaseRigid(*b);
      for (ColliderEntry* c : b->colliders) c->body = nullptr;
    }
  std::erase_if(bodies, [](const auto& b) { return !b->body; });

  for (auto& c : colliders) {
    if (!c->shape) BuildShape(*c);
    c->attached = BodyFor(*c->raw);
    BodyEntry* wanted = c->raw->trigger ? nullptr : c->attached;
    const bool placed = c->body ? c->body == wanted : (c->object && !wanted);
    if (placed) continue;
    Detach(*c);
    if (wanted) {
      wanted->colliders.push_back(c.get());
      ReleaseRigid(*wanted);
      // A body that had no collider left has nothing to release, but must build now.
      wanted->dirty = true;
      c->body = wanted;
    } else {
      BuildStandalone(*c);
    }
  }
  for (auto& b : bodies)
    if (b->dirty) BuildRigid(*b);
  // After the bodies: joints hold them, and a rope's ends are fixed to them.
  for (auto& j : joints)
    if (!j->constraint) BuildJoint(*j);
  for (auto& r : ropes)
    if (r->segments.empty()) BuildRope(*r);
}

void PhysicsWorld::Impl::LayRopes() {
  for (auto& r : ropes)
    if (r->raw->layPending_) BuildRope(*r);
}


PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float fixedDeltaTime) {
  Impl& m = *impl_;
  m.Flush();
  m.PushPlacements(false);
  // After the placements: a rope is laid over what game code has just put in place.
  m.LayRopes();
  m.AimKinematic();
  m.AimRopes();
  const btScalar substep = fixedDeltaTime / kSubsteps;
  m.simulating = true;
  for (int i = 1; i <= kSubsteps; ++i) {
    m.MoveKinematic(i);
    m.MoveRopeEnds(i);
    // No substeps of Bullet's own: it would jump kinematic bodies to their target at once.
    m.world.stepSimulation(substep, 0, substep);
  }
  m.simulating = false;
  m.PullAfterStep();
  m.CollectTriggers();
  m.DeliverTriggers();
}

void PhysicsWorld::Build() {
  Impl& m = *impl_;
  m.Flush();
  m.PushPlacements(false);
  m.LayRopes();
}

bool PhysicsWorld::Simulating() const { return impl_->simulating; }

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t mask,
                                                const RaycastFilter& filter) {
  const float length = direction.Length();
  assert(length > 0 && "PhysicsWorld::Raycast: the direction must not be zero");
  if (!(length > 0) || !(maxDistance > 0)) return std::nullopt;
  impl_->Flush();
  impl_->PushPlacements(true);
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + direction * (maxDistance / length));
  NearestRay ray(from, to, mask, filter);
  impl_->world.rayTest(from, to, ray);
  if (!ray.hasHit() || !ray.hit) return std::nullopt;
  return RaycastHit{ray.hit->collider, FromBt(ray.m_hitPointWorld), FromBt(ray.m_hitNormalWorld.normalized()),
                    ray.m_closestHitFraction * maxDistance};
}

std::size_t PhysicsWorld::SimulatedObjectCount() const {
  return static_cast<std::size_t>(impl_->world.getNumCollisionObjects());
}

void PhysicsWorld::Join(Collider& collider) {
  assert(!impl_->simulating && "a collider joined the world while it was simulating");
  auto entry = std::make_unique<ColliderEntry>();
  entry->collider = RefTo<Collider>(collider);
  entry->raw = &collider;
  collider.entry_ = entry.get();
  collider.world_ = this;
  impl_->colliders.push_back(std::move(entry));
  // The next build finds the body above it (if any) and lets that body go before taking the
  // collider in. Marking the body for a rebuild here would rebuild it while Bullet still
  // steps the old one (a trigger re-enabled under the truck did just that).
  impl_->dirty = true;
}

void PhysicsWorld::Leave(Collider& collider) {
  Impl& m = *impl_;
  ColliderEntry* entry = collider.entry_;
  if (!entry) return;
  m.Detach(*entry);
  m.Forget(*entry);
  collider.entry_ = nullptr;
  collider.world_ = nullptr;
  std::erase_if(m.colliders, [&](const auto& c) { return c.get() == entry; });
  m.dirty = true;
}

void PhysicsWorld::Join(RigidBody& body) {
  assert(!impl_->simulating && "a rigid body joined the world while it was simulating");
  auto entry = std::make_unique<BodyEntry>();
  entry->body = RefTo(body);
  entry->raw = &body;
  body.entry_ = entry.get();
  body.world_ = this;
  impl_->bodies.push_back(std::move(entry));
  impl_->dirty = true;
}

void PhysicsWorld::Leave(RigidBody& body) {
  Impl& m = *impl_;
  BodyEntry* entry = body.entry_;
  if (!entry) return;
  m.ReleaseRigid(*entry);
  // Its colliders stand alone (static) from the next build, unless another body takes them.
  for (ColliderEntry* c : entry->colliders) c->body = nullptr;
  for (auto& c : m.colliders)
    if (c->attached == entry) c->attached = nullptr;
  body.entry_ = nullptr;
  body.world_ = nullptr;
  std::erase_if(m.bodies, [&](const auto& b) { return b.get() == entry; });
  m.dirty = true;
}

void PhysicsWorld::Join(Rope& rope) {
  assert(!impl_->simulating && "a rope joined the world while it was simulating");
  auto entry = std::make_unique<RopeEntry>();
  entry->rope = RefTo(rope);
  entry->raw = &rope;
  rope.entry_ = entry.get();
  rope.world_ = this;
  impl_->ropes.push_back(std::move(entry));
  impl_->dirty = true;
}

void PhysicsWorld::Leave(Rope& rope) {
  Impl& m = *impl_;
  RopeEntry* entry = rope.entry_;
  if (!entry) return;
  m.ReleaseRope(*entry);
  rope.entry_ = nullptr;
  rope.world_ = nullptr;
  rope.joints_.clear();
  rope.restSpacing_ = 0;
  rope.layPending_ = false;
  std::erase_if(m.ropes, [&](const auto& r) { return r.get() == entry; });
}

void PhysicsWorld::Restart() {
  assert(!impl_->simulating && "the world restarted while it was simulating");
  Impl& m = *impl_;
  m.Flush();
  for (auto& j : m.joints) m.DropJoint(*j);
  for (auto& r : m.ropes) {
    Rope& rope = *r->raw;
    if (!r->segments.empty() && !rope.layPending_) {
      const Transform* lock = rope.lockEnd.TryGet();
      rope.layPending_ = true;
      rope.layTo_ = lock ? lock->Position() : rope.joints_.back();
      rope.layFraction_ = 0;  // keep the rest length
    }
    m.ReleaseRope(*r);
  }
  for (auto& b : m.bodies) m.ReleaseRigid(*b);
  for (auto& c : m.colliders) m.DropStandalone(*c);
  // Trigger contacts stay as they were: what still touches after the rebuild is no new touch.
  // Empty, the broadphase forgets its tree and its counters too.
  m.broadphase.resetPool(&m.dispatcher);
  m.dirty = true;
}

void PhysicsWorld::Relay(Rope& rope) {
  if (rope.entry_) impl_->dirty = true;
}

void PhysicsWorld::Join(SwingJoint& joint) {
  assert(!impl_->simulating && "a joint joined the world while it was simulating");
  auto entry = std::make_unique<JointEntry>();
  entry->joint = RefTo(joint);
  entry->raw = &joint;
  joint.entry_ = entry.get();
  joint.world_ = this;
  impl_->joints.push_back(std::move(entry));
  impl_->dirty = true;
}

void PhysicsWorld::Leave(SwingJoint& joint) {
  Impl& m = *impl_;
  JointEntry* entry = joint.entry_;
  if (!entry) return;
  m.DropJoint(*entry);
  joint.entry_ = nullptr;
  joint.world_ = nullptr;
  std::erase_if(m.joints, [&](const auto& j) { return j.get() == entry; });
}

Vec3 PhysicsWorld::LinearVelocityOf(const BodyEntry& entry) const {
  return entry.rigid ? FromBt(entry.rigid->getLinearVelocity()) : entry.raw->linearVelocity_;
}

Vec3 PhysicsWorld::AngularVelocityOf(const BodyEntry& entry) const {
  return entry.rigid ? FromBt(entry.rigid->getAngularVelocity()) : entry.raw->angularVelocity_;
}

void PhysicsWorld::SetVelocities(BodyEntry& entry, Vec3 linear, Vec3 angular) {
  if (!entry.rigid || entry.kinematic) return;
  entry.rigid->setLinearVelocity(ToBt(linear));
  entry.rigid->setAngularVelocity(ToBt(angular));
  entry.rigid->activate(true);
}

}  // namespace tiedown
