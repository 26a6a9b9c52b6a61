#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/ITriggerReceiver.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Rope.h"
#include "platform/physics/SwingJoint.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/StepGuard.h"
#include "platform/scene/Transform.h"

namespace tiedown {

struct BodyEntry;

/// A collider as the simulation holds it: its primitive shape (whose user pointer names this
/// entry, so rays and contacts find their way back) and, when it stands alone (static or
/// trigger), its own collision object.
struct ColliderEntry {
  Ref<Collider> collider;
  Collider* raw = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  btVector3 offset{0, 0, 0};  // the centre, scaled into the object's frame
  // Part of this body's shape; null when standing alone or not built yet.
  BodyEntry* body = nullptr;
  // The rigid body it moves with, for contact rules; triggers stand alone but keep it.
  BodyEntry* attached = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionObject> object;
  Vec3 placedPosition{};
  Quat placedRotation{};
};

/// A rigid body as the simulation holds it. The Bullet body is rebuilt whenever its colliders
/// change; between rebuilds the entry remembers what it last wrote to the transform, so that a
/// pose set by game code can be told from one the simulation wrote.
struct BodyEntry {
  Ref<RigidBody> body;
  RigidBody* raw = nullptr;
  std::vector<ColliderEntry*> colliders;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btDefaultMotionState> motion;
  std::unique_ptr<btRigidBody> rigid;
  bool kinematic = false;
  bool dirty = true;
  Vec3 writtenLocalPosition{};
  Quat writtenLocalRotation{};
  Transform* writtenParent = nullptr;
  btTransform from = btTransform::getIdentity();
  btTransform to = btTransform::getIdentity();
  bool moving = false;
};

/// One end of a rope as the simulation holds it: the joint that holds the end segment to a
/// body, or to a point in the world that follows the end's transform; none while it hangs loose.
struct RopeEnd {
  std::unique_ptr<btPoint2PointConstraint> joint;
  BodyEntry* body = nullptr;
  // A following end: where it was at the start of the step, and where it is going.
  btVector3 from{0, 0, 0};
  btVector3 to{0, 0, 0};
};

/// A rope as the simulation holds it: one shape shared by its segments, the segments from the
/// pin end on, the joints between neighbours, and its two ends. `spacing` is the rest distance
/// between neighbouring joints now; a tightening walks it from `rampFrom` to `rampTo`.
struct RopeEntry {
  Ref<Rope> rope;
  Rope* raw = nullptr;
  std::unique_ptr<btCapsuleShape> shape;
  std::vector<std::unique_ptr<btRigidBody>> segments;
  std::vector<std::unique_ptr<btPoint2PointConstraint>> links;
  RopeEnd ends[2];
  float spacing = 0;
  float rampFrom = 0;
  float rampTo = 0;
  int rampStep = 0;
};

/// A joint as the simulation holds it: where it sits on each body (a frame whose x axis is
/// the joint's axis, in that body's frame, or in the world's when fixed to it), taken at its
/// first build and kept through rebuilds of either body, and the constraint while both are
/// simulated.
struct JointEntry {
  Ref<SwingJoint> joint;
  SwingJoint* raw = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  BodyEntry* bodies[2] = {nullptr, nullptr};
  // What the first build read: the connected body, the frames and the limits in radians.
  bool placed = false;
  Ref<RigidBody> connected;
  btTransform frames[2] = {btTransform::getIdentity(), btTransform::getIdentity()};
  bool limited = false;
  btScalar swing = 0;
  btScalar twist = 0;
  bool warned = false;
};

namespace {

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
btTransform ToBt(Vec3 position, Quat rotation) { return btTransform(ToBt(rotation), ToBt(position)); }

btTransform WorldTransformOf(const Transform& transform) {
  const Transform::Pose pose = transform.WorldPose();
  return ToBt(pose.position, pose.rotation);
}

Vec3 AbsScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

std::unique_ptr<btCollisionShape> BuildShape(const Collider::Shape& shape, Vec3 scale) {
  switch (shape.kind) {
    case Collider::Shape::Kind::Box:
      return std::make_unique<btBoxShape>(ToBt(Vec3::Scale(AbsScale(shape.size), scale) * 0.5f));
    case Collider::Shape::Kind::Sphere:
      return std::make_unique<btSphereShape>(std::fabs(shape.radius) * std::max({scale.x, scale.y, scale.z}));
    case Collider::Shape::Kind::Capsule: {
      // A number that names no axis (kept by the loader, with a warning) reads as Y.
      const float along = shape.axis == CapsuleAxis::X ? scale.x : shape.axis == CapsuleAxis::Z ? scale.z : scale.y;
      const float across = shape.axis == CapsuleAxis::X   ? std::max(scale.y, scale.z)
                           : shape.axis == CapsuleAxis::Z ? std::max(scale.x, scale.y)
                                                          : std::max(scale.x, scale.z);
      const float radius = std::fabs(shape.radius) * across;
      const float cylinder = std::max(0.0f, std::fabs(shape.height) * along - 2 * radius);
      if (shape.axis == CapsuleAxis::X) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
      if (shape.axis == CapsuleAxis::Z) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
      return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
  }
  return nullptr;
}

/// The collider entry behind one shape of an object: a compound's child by index, or the
/// object's own shape.
ColliderEntry* EntryOf(const btCollisionObject* object, int childIndex) {
  const btCollisionShape* shape = object->getCollisionShape();
  if (shape->isCompound()) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) childIndex = 0;
    if (compound->getNumChildShapes() == 0) return nullptr;
    shape = compound->getChildShape(childIndex);
  }
  return static_cast<ColliderEntry*>(shape->getUserPointer());
}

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

/// Everything in narrow-phase contact (distance <= 0) with one trigger.
struct TouchCollector final : btCollisionWorld::ContactResultCallback {
  explicit TouchCollector(const btCollisionObject* self) : self_(self) {
    m_collisionFilterGroup = self->getBroadphaseHandle()->m_collisionFilterGroup;
    m_collisionFilterMask = self->getBroadphaseHandle()->m_collisionFilterMask;
  }
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                           const btCollisionObjectWrapper* b, int, int indexB) override {
    if (point.getDistance() > 0) return 0;
    const bool selfIsA = a->getCollisionObject() == self_;
    const btCollisionObjectWrapper* other = selfIsA ? b : a;
    // Inside a compound the wrapper is the child's, whose shape names its collider.
    auto* entry = static_cast<ColliderEntry*>(other->getCollisionShape()->getUserPointer());
    if (!entry) entry = EntryOf(other->getCollisionObject(), selfIsA ? indexB : indexA);
    if (entry && std::find(found.begin(), found.end(), entry) == found.end()) found.push_back(entry);
    return 0;
  }
  const btCollisionObject* self_;
  std::vector<ColliderEntry*> found;
};

bool SamePose(Vec3 p, Quat q, Vec3 p2, Quat q2) { return p == p2 && q == q2; }

}  // namespace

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

  Impl()
      : dispatcher(&configuration),
        world(&dispatcher, &broadphase, &solver, &configuration) {
    world.setGravity(btVector3(0, kGravity, 0));
    world.getSolverInfo().m_numIterations = kSolverIterations;
  }
  ~Impl() {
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

  void ReleaseRigid(BodyEntry& b) {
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
    world.removeRigidBody(b.rigid.get());
    b.rigid.reset();
    b.motion.reset();
    b.compound.reset();
    b.dirty = true;
  }

  void DropStandalone(ColliderEntry& c) {
    if (!c.object) return;
    world.removeCollisionObject(c.object.get());
    c.object.reset();
    c.compound.reset();
  }

  void Detach(ColliderEntry& c) {
    if (BodyEntry* b = c.body) {
      ReleaseRigid(*b);
      std::erase(b->colliders, &c);
      c.body = nullptr;
    }
    DropStandalone(c);
  }

  void Forget(ColliderEntry& c) {
    std::erase_if(touching, [&](const Touch& t) { return t.trigger == &c || t.other == &c; });
  }

  BodyEntry* BodyFor(const Collider& collider) const {
    for (Transform* t = &collider.GetTransform(); t; t = t->Parent())
      if (auto body = t->GetSceneObject().GetComponent<RigidBody>()) return body->entry_;
    return nullptr;
  }

  void BuildShape(ColliderEntry& c) {
    const Vec3 scale = AbsScale(c.raw->GetTransform().WorldScale());
    c.shape = tiedown::BuildShape(c.raw->Describe(), scale);
    c.shape->setUserPointer(&c);
    c.offset = ToBt(Vec3::Scale(c.raw->offset, scale));
  }

  void PlaceStandalone(ColliderEntry& c) {
    const Transform::Pose pose = c.raw->GetTransform().WorldPose();
    c.placedPosition = pose.position;
    c.placedRotation = pose.rotation;
    c.object->setWorldTransform(ToBt(pose.position, pose.rotation));
  }

  void BuildStandalone(ColliderEntry& c) {
    c.object = std::make_unique<btCollisionObject>();
    if (c.offset.isZero()) {
      c.object->setCollisionShape(c.shape.get());
    } else {
      c.compound = std::make_unique<btCompoundShape>(true, 1);
      c.compound->addChildShape(btTransform(btQuaternion::getIdentity(), c.offset), c.shape.get());
      c.object->setCollisionShape(c.compound.get());
    }
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.raw->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    c.object->setFriction(c.raw->friction);
    PlaceStandalone(c);
    world.addCollisionObject(c.object.get(), static_cast<int>(c.raw->group), static_cast<int>(c.raw->mask));
  }

  void BuildRigid(BodyEntry& b) {
    assert(!b.rigid && "BuildRigid: the body is still in the world; ReleaseRigid it first, which also marks it dirty");
    b.dirty = false;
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
      locals.push_back(own ? offset : toBody * WorldTransformOf(c->raw->GetTransform()) * offset);
      group |= c->raw->group;
      mask |= c->raw->mask;
    }
    const bool alone = b.colliders.size() == 1 && IsIdentity(locals[0]);
    if (alone) {
      shape = b.colliders[0]->shape.get();
    } else {
      b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.colliders.size()));
      for (std::size_t i = 0; i < b.colliders.size(); ++i)
        b.compound->addChildShape(locals[i], b.colliders[i]->shape.get());
      shape = b.compound.get();
    }

    b.kinematic = rb.kinematic;
    float mass = 0;
    btVector3 inertia(0, 0, 0);
    if (!b.kinematic) {
      mass = rb.mass;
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
    b.rigid->setUserPointer(&b);
    if (b.kinematic) {
      // Both before the body is added: the world files it by them.
      b.rigid->setCollisionFlags(b.rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      b.rigid->setActivationState(DISABLE_DEACTIVATION);
    }
    if (!rb.pulledByGravity) b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    world.addRigidBody(b.rigid.get(), static_cast<int>(group), static_cast<int>(mask));
    if (!b.kinematic) {
      b.rigid->setLinearVelocity(ToBt(rb.linearVelocity_));
      b.rigid->setAngularVelocity(ToBt(rb.angularVelocity_));
    }
    RecordWritten(b, transform);
  }

  static bool IsIdentity(const btTransform& t) {
    return t.getOrigin().isZero() && t.getRotation() == btQuaternion::getIdentity();
  }

  static void RecordWritten(BodyEntry& b, const Transform& transform) {
    b.writtenLocalPosition = transform.LocalPosition();
    b.writtenLocalRotation = transform.LocalRotation();
    b.writtenParent = transform.Parent();
  }

  void DropEnd(RopeEnd& end) {
    if (end.joint) world.removeConstraint(end.joint.get());
    end.joint.reset();
    end.body = nullptr;
  }

  void ReleaseRope(RopeEntry& r) {
    for (RopeEnd& end : r.ends) DropEnd(end);
    for (auto& link : r.links) world.removeConstraint(link.get());
    r.links.clear();
    for (auto& segment : r.segments) world.removeRigidBody(segment.get());
    r.segments.clear();
    r.shape.reset();
  }

  static Transform* EndTransform(const RopeEntry& r, int end) {
    return end == 0 ? r.raw->pin.TryGet() : r.raw->lockEnd.TryGet();
  }

  /// Where a joint sits on a segment: the centre of one of its end caps.
  static btVector3 PivotOn(int side, float spacing) { return btVector3(0, side * spacing / 2, 0); }

  void BuildRope(RopeEntry& r) {
    Rope& rope = *r.raw;
    int count = rope.segmentCount;
    float length = rope.length, radius = rope.radius, mass = rope.mass;
    if (count < 1 || !(length > 0) || !(radius > 0) || !(mass > 0)) {
      rope.GetScene().GetLog().Warning("Rope on '" + rope.GetSceneObject().Name() + "' has segmentCount " +
                                       std::to_string(count) + ", length " + std::to_string(length) + ", radius " +
                                       std::to_string(radius) + ", mass " + std::to_string(mass) +
                                       "; each one that is not positive is simulated as 1 (radius 0.05)");
      if (count < 1) count = 1;
      if (!(length > 0)) length = 1;
      if (!(radius > 0)) radius = 0.05f;
      if (!(mass > 0)) mass = 1;
    }
    const Transform* pinTransform = EndTransform(r, 0);
    const Transform* lockTransform = EndTransform(r, 1);
    const Vec3 start = pinTransform ? pinTransform->Position() : rope.GetTransform().Position();
    Vec3 end = lockTransform ? lockTransform->Position() : start + rope.GetTransform().Forward() * length;
    // Ends in one place: the rope hangs straight down from them.
    if (Vec3::Distance(start, end) < 1e-4f) end = start + Vec3{0, -length, 0};
    const btVector3 from = ToBt(start), line = ToBt(end) - from;
    const btQuaternion along = shortestArcQuat(btVector3(0, 1, 0), line.normalized());

    r.spacing = r.rampFrom = r.rampTo = length / static_cast<float>(count);
    r.rampStep = Rope::kTightenSteps;
    if (!(rope.restSpacing_ > 0)) rope.restSpacing_ = r.spacing;
    // Joints at the centres of the end caps: neighbours overlap there, so the rope's surface
    // has no gap where it bends.
    r.shape = std::make_unique<btCapsuleShape>(radius, r.spacing);
    const btScalar segmentMass = mass / static_cast<float>(count);
    btVector3 inertia(0, 0, 0);
    r.shape->calculateLocalInertia(segmentMass, inertia);
    for (int i = 0; i < count; ++i) {
      btRigidBody::btRigidBodyConstructionInfo info(segmentMass, nullptr, r.shape.get(), inertia);
      const btScalar t = (static_cast<btScalar>(i) + btScalar(0.5)) / static_cast<btScalar>(count);
      info.m_startWorldTransform = btTransform(along, from + line * t);
      info.m_linearDamping = rope.linearDamping;
      info.m_angularDamping = rope.angularDamping;
      info.m_friction = rope.friction;
      auto segment = std::make_unique<btRigidBody>(info);
      // A sleeping rope would not notice its ends moving.
      segment->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(segment.get(), static_cast<int>(rope.group), static_cast<int>(rope.mask));
      r.segments.push_back(std::move(segment));
    }
    for (int i = 0; i + 1 < count; ++i) {
      r.links.push_back(std::make_unique<btPoint2PointConstraint>(*r.segments[i], *r.segments[i + 1],
                                                                  PivotOn(1, r.spacing), PivotOn(-1, r.spacing)));
      // Neighbours overlap at their joint by design.
      world.addConstraint(r.links.back().get(), true);
    }
    ReadJoints(r);
  }

  /// The nearest simulated body at or above an end's transform.
  BodyEntry* BodyAt(const Transform* transform) const {
    for (const Transform* t = transform; t; t = t->Parent())
      if (auto body = t->GetSceneObject().GetComponent<RigidBody>())
        return body->entry_ && body->entry_->rigid ? body->entry_ : nullptr;
    return nullptr;
  }

  /// Each rope end finds what holds it now and where it goes this step; a tightening moves on.
  void AimRopes() {
    for (auto& r : ropes) {
      if (r->segments.empty()) continue;
      Rope& rope = *r->raw;
      if (rope.restSpacing_ != r->rampTo) {
        r->rampFrom = r->spacing;
        r->rampTo = rope.restSpacing_;
        r->rampStep = 0;
      }
      if (r->rampStep < Rope::kTightenSteps) {
        ++r->rampStep;
        r->spacing = r->rampStep == Rope::kTightenSteps
                         ? r->rampTo
                         : r->rampFrom + (r->rampTo - r->rampFrom) * static_cast<float>(r->rampStep) / Rope::kTightenSteps;
        for (auto& link : r->links) {
          link->setPivotA(PivotOn(1, r->spacing));
          link->setPivotB(PivotOn(-1, r->spacing));
        }
        for (int e = 0; e < 2; ++e)
          if (r->ends[e].joint) r->ends[e].joint->setPivotA(PivotOn(e == 0 ? -1 : 1, r->spacing));
      }
      for (int e = 0; e < 2; ++e) AimEnd(*r, e);
    }
  }

  void AimEnd(RopeEntry& r, int e) {
    RopeEnd& end = r.ends[e];
    const Transform* transform = EndTransform(r, e);
    BodyEntry* body = transform ? BodyAt(transform) : nullptr;
    const bool same = end.joint && end.body == body;
    if (!same) DropEnd(end);
    if (!transform) return;
    btRigidBody& segment = e == 0 ? *r.segments.front() : *r.segments.back();
    const btVector3 onSegment = PivotOn(e == 0 ? -1 : 1, r.spacing);
    const btVector3 at = ToBt(transform->Position());
    if (body) {
      const btVector3 onBody = WorldTransformOf(body->raw->GetTransform()).inverse() * at;
      if (same) {
        if (!(end.joint->getPivotInB() == onBody)) end.joint->setPivotB(onBody);
        return;
      }
      end.joint = std::make_unique<btPoint2PointConstraint>(segment, *body->rigid, onSegment, onBody);
      end.body = body;
      // What the rope is fixed to does not push it away where they meet.
      world.addConstraint(end.joint.get(), true);
      return;
    }
    end.to = at;
    if (same) {
      end.from = end.joint->getPivotInB();
      return;
    }
    end.joint = std::make_unique<btPoint2PointConstraint>(segment, onSegment);
    end.from = at;
    end.joint->setPivotB(at);
    world.addConstraint(end.joint.get());
  }

  void MoveRopeEnds(int substep) {
    const btScalar t = static_cast<btScalar>(substep) / kSubsteps;
    for (auto& r : ropes)
      for (RopeEnd& end : r->ends)
        if (end.joint && !end.body && !(end.from == end.to))
          end.joint->setPivotB(substep == kSubsteps ? end.to : end.from.lerp(end.to, t));
  }

  /// Each joint where its two segments meet (they part a little under load); the ends where
  /// the end segments end.
  static void ReadJoints(RopeEntry& r) {
    std::vector<Vec3>& joints = r.raw->joints_;
    joints.clear();
    const btVector3 up = PivotOn(1, r.spacing), down = PivotOn(-1, r.spacing);
    joints.push_back(FromBt(r.segments.front()->getWorldTransform() * down));
    for (std::size_t i = 1; i < r.segments.size(); ++i)
      joints.push_back(FromBt(
          (r.segments[i - 1]->getWorldTransform() * up + r.segments[i]->getWorldTransform() * down) * btScalar(0.5)));
    joints.push_back(FromBt(r.segments.back()->getWorldTransform() * up));
  }

  void DropJoint(JointEntry& j) {
    if (j.constraint) world.removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.bodies[0] = j.bodies[1] = nullptr;
    if (SwingJoint* joint = j.joint.TryGet()) joint->holding_ = false;
  }

  static void WarnOnce(JointEntry& j, const std::string& problem) {
    if (j.warned) return;
    j.warned = true;
    j.raw->GetScene().GetLog().Warning("SwingJoint on '" + j.raw->GetSceneObject().Name() + "' " + problem);
  }

  /// Degrees as authored to the radians of a span: 0 (free) is the widest span there is.
  static btScalar Span(JointEntry& j, float degrees, const char* name) {
    if (!(degrees >= 0 && degrees < 180)) {
      WarnOnce(j, std::string("has ") + name + " " + std::to_string(degrees) + "; read as " +
                      (degrees >= 180 ? "179" : "0 (free)"));
      degrees = degrees >= 180 ? 179 : 0;
    }
    return degrees > 0 ? btScalar(degrees) * SIMD_RADS_PER_DEG : SIMD_PI;
  }

  /// The joint's frames on both bodies from their poses now: its rest pose.
  void PlaceJoint(JointEntry& j, const RigidBody& own, const RigidBody* connected) {
    const SwingJoint& joint = *j.raw;
    const Transform::Pose pose = own.GetTransform().WorldPose();
    Vec3 axis = joint.axis;
    if (!(axis.Length() > 1e-6f)) {
      WarnOnce(j, "has a zero axis; read as up");
      axis = Vec3::Up();
    }
    const btVector3 along = ToBt(pose.rotation * axis).normalized();
    const btTransform atJoint(shortestArcQuat(btVector3(1, 0, 0), along), ToBt(pose.Apply(joint.anchor)));
    j.frames[0] = ToBt(pose.position, pose.rotation).inverse() * atJoint;
    j.frames[1] = connected ? WorldTransformOf(connected->GetTransform()).inverse() * atJoint : atJoint;
    j.limited = joint.swingLimit != 0 || joint.twistLimit != 0;
    j.swing = Span(j, joint.swingLimit, "swingLimit");
    j.twist = Span(j, joint.twistLimit, "twistLimit");
    j.placed = true;
  }

  /// Builds the constraint once both bodies are simulated; until then the joint waits.
  void BuildJoint(JointEntry& j) {
    SwingJoint& joint = *j.raw;
    const Ref<RigidBody> own = joint.GetComponent<RigidBody>();
    if (!own) {
      // Once built, a body taken away at run time is not an authoring slip.
      if (!j.placed) WarnOnce(j, "has no RigidBody on its object; it holds nothing");
      return;
    }
    const Ref<RigidBody> connected = j.placed ? j.connected : joint.connectedBody;
    const bool toWorld = connected.Identity() == nullptr;
    // A connected body that was destroyed leaves nothing to hold.
    if (!toWorld && !connected) return;
    if (connected == own) return WarnOnce(j, "is connected to its own body; it holds nothing");
    BodyEntry* a = own->entry_;
    BodyEntry* b = toWorld ? nullptr : connected->entry_;
    if (!a || !a->rigid || (!toWorld && (!b || !b->rigid))) return;
    if (!j.placed) {
      j.connected = connected;
      PlaceJoint(j, *own, connected.TryGet());
    }
    btRigidBody& other = toWorld ? ground : *b->rigid;
    if (j.limited) {
      auto cone = std::make_unique<btConeTwistConstraint>(*a->rigid, other, j.frames[0], j.frames[1]);
      cone->setLimit(j.swing, j.swing, j.twist);
      j.constraint = std::move(cone);
    } else {
      j.constraint = std::make_unique<btPoint2PointConstraint>(*a->rigid, other, j.frames[0].getOrigin(),
                                                                j.frames[1].getOrigin());
    }
    j.bodies[0] = a;
    j.bodies[1] = b;
    // The joined pair does not push itself apart; against the world there is nothing to skip.
    world.addConstraint(j.constraint.get(), !toWorld);
    joint.holding_ = true;
  }

  /// Builds what joined or changed since the last step or ray, in the order it joined.
  void Flush() {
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

  /// What game code placed since the last step: static and trigger colliders whose transforms
  /// moved, dynamic bodies set to a pose. Rays between steps need the bounds updated at once.
  void PushPlacements(bool updateBounds) {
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
        b->rigid->setInterpolationWorldTransform(pose);
        b->rigid->activate(true);
        RecordWritten(*b, transform);
        if (updateBounds) world.updateSingleAabb(b->rigid.get());
      }
    }
  }

  /// Each kinematic body goes from where the last step left it to its target.
  void AimKinematic() {
    for (auto& b : bodies) {
      if (!b->rigid || !b->kinematic) continue;
      RigidBody& rb = *b->raw;
      b->from = b->rigid->getWorldTransform();
      const Transform::Pose pose = rb.GetTransform().WorldPose();
      b->to = ToBt(rb.movePosition_.value_or(pose.position), rb.moveRotation_.value_or(pose.rotation));
      b->moving = !(b->from == b->to);
    }
  }

  void MoveKinematic(int substep) {
    for (auto& b : bodies) {
      if (!b->rigid || !b->kinematic || !b->moving) continue;
      if (substep == kSubsteps) {
        b->motion->setWorldTransform(b->to);
        continue;
      }
      const btScalar t = static_cast<btScalar>(substep) / kSubsteps;
      const btTransform& from = b->from;
      b->motion->setWorldTransform(btTransform(from.getRotation().slerp(b->to.getRotation(), t),
                                               from.getOrigin().lerp(b->to.getOrigin(), t)));
    }
  }

  void PullAfterStep() {
    for (auto& r : ropes)
      if (!r->segments.empty()) ReadJoints(*r);
    for (auto& b : bodies) {
      RigidBody& rb = *b->raw;
      Transform& transform = rb.GetTransform();
      if (b->rigid && !b->kinematic) {
        const btTransform& pose = b->rigid->getWorldTransform();
        transform.SetPosition(FromBt(pose.getOrigin()));
        transform.SetRotation(FromBt(pose.getRotation()));
        RecordWritten(*b, transform);
      } else if (rb.movePosition_ || rb.moveRotation_) {
        // Kinematic, or a body of triggers only (not simulated, but its triggers ride on it).
        if (rb.movePosition_) transform.SetPosition(*rb.movePosition_);
        if (rb.moveRotation_) transform.SetRotation(*rb.moveRotation_);
        rb.movePosition_.reset();
        rb.moveRotation_.reset();
      }
    }
  }

  void CollectTriggers() {
    // Triggers on bodies go where their bodies ended the step before they are asked.
    for (auto& c : colliders) {
      if (!c->object || !c->attached) continue;
      const Transform::Pose pose = c->raw->GetTransform().WorldPose();
      if (SamePose(pose.position, pose.rotation, c->placedPosition, c->placedRotation)) continue;
      PlaceStandalone(*c);
      world.updateSingleAabb(c->object.get());
    }
    std::vector<Touch> now;
    for (auto& c : colliders) {
      if (!c->object || !c->raw->trigger) continue;
      TouchCollector collector(c->object.get());
      world.contactTest(c->object.get(), collector);
      for (ColliderEntry* other : collector.found) {
        if (other == c.get()) continue;
        // Two static shapes never report each other, nor does a trigger its own body.
        if (!c->attached && !other->attached) continue;
        if (c->attached && c->attached == other->attached) continue;
        now.push_back({c.get(), other});
      }
    }
    for (const Touch& t : now)
      if (std::find(touching.begin(), touching.end(), t) == touching.end())
        events.push_back({t.trigger->collider, t.other->collider, true});
    for (const Touch& t : touching)
      if (std::find(now.begin(), now.end(), t) == now.end())
        events.push_back({t.trigger->collider, t.other->collider, false});
    touching = std::move(now);
  }

  void DeliverTriggers() {
    std::vector<TriggerEvent> delivering = std::move(events);
    events.clear();
    for (const TriggerEvent& event : delivering) {
      // What left the world since (disabled or destroyed by an earlier call) is told nothing
      // and tells nothing.
      Collider* trigger = event.trigger.TryGet();
      if (!trigger || !trigger->InWorld()) continue;
      // A snapshot by handle: a receiver may add, remove or destroy components.
      std::vector<Ref<Behaviour>> receivers;
      for (const auto& component : trigger->GetSceneObject().Components())
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.get());
            behaviour && dynamic_cast<ITriggerReceiver*>(behaviour))
          receivers.push_back(RefTo<Behaviour>(*behaviour));
      for (const Ref<Behaviour>& receiverRef : receivers) {
        Behaviour* behaviour = receiverRef.TryGet();
        Collider* other = event.other.TryGet();
        if (!other || !other->InWorld() || !trigger->InWorld()) break;
        if (!behaviour || !behaviour->IsActiveAndEnabled()) continue;
        auto* receiver = dynamic_cast<ITriggerReceiver*>(behaviour);
        GuardedStep(behaviour->GetScene().GetLog(), *behaviour, event.entered ? "trigger enter" : "trigger leave",
                    [&] {
                      if (event.entered)
                        receiver->HandleTriggerEntered(*other);
                      else
                        receiver->HandleTriggerLeft(*other);
                    });
      }
    }
  }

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

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float fixedDeltaTime) {
  Impl& m = *impl_;
  m.Flush();
  m.PushPlacements(false);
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
  std::erase_if(m.ropes, [&](const auto& r) { return r.get() == entry; });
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
