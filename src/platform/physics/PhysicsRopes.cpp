// Ropes: chains of capsule segments, their ends held by bodies or following transforms, and their
// tightening.

#include <btBulletDynamicsCommon.h>

#include <string>
#include <vector>

#include "platform/physics/internal/BulletConversions.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace tiedown {

using namespace physics_internal;

void PhysicsWorld::Impl::DropEnd(RopeEnd& end) {
  if (end.joint) world.removeConstraint(end.joint.get());
  end.joint.reset();
  end.body = nullptr;
}

void PhysicsWorld::Impl::ReleaseRope(RopeEntry& r) {
  for (RopeEnd& end : r.ends) DropEnd(end);
  for (auto& link : r.links) world.removeConstraint(link.get());
  r.links.clear();
  for (auto& segment : r.segments) world.removeRigidBody(segment.get());
  r.segments.clear();
  r.shape.reset();
}

Transform* PhysicsWorld::Impl::EndTransform(const RopeEntry& r, int end) {
  return end == 0 ? r.raw->pin.TryGet() : r.raw->lockEnd.TryGet();
}

namespace {

/// Whether anything that answers the filter, triggers aside, presses into the probe.
struct Overlap final : btCollisionWorld::ContactResultCallback {
  Overlap(int group, int mask) {
    m_collisionFilterGroup = group;
    m_collisionFilterMask = mask;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ContactResultCallback::needsCollision(proxy)) return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return !(object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
  }
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (point.getDistance() < 0) hit = true;
    return 0;
  }
  bool hit = false;
};

}  // namespace

bool PhysicsWorld::Impl::Blocked(const Rope& rope, btCollisionObject& probe, btVector3 at) {
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
  Overlap overlap(static_cast<int>(rope.group), static_cast<int>(rope.mask));
  world.contactTest(&probe, overlap);
  return overlap.hit;
}

std::vector<btVector3> PhysicsWorld::Impl::LaidRoute(const Rope& rope, btVector3 from, btVector3 to, int count,
                                                     btScalar radius) {
  // A few samples a segment, so the route turns up close to an edge it meets; lifted in
  // small rises, up to a few metres (over any cargo there is).
  constexpr int kSamplesPerSegment = 4;
  constexpr btScalar kRise = 0.02f;
  constexpr int kMostRises = 200;
  btSphereShape ball(radius + btScalar(0.01));
  btCollisionObject probe;
  probe.setCollisionShape(&ball);
  const int samples = count * kSamplesPerSegment;
  // Pulled taut over what it was lifted onto: the upper hull of the lifted samples, seen
  // across the line, so it runs straight from an end to the edge it passes over.
  std::vector<btVector3> path;
  std::vector<btScalar> across;  // each kept sample's share of the line
  for (int i = 0; i <= samples; ++i) {
    const btScalar t = static_cast<btScalar>(i) / static_cast<btScalar>(samples);
    btVector3 p = from.lerp(to, t);
    // The ends stay where they are held.
    if (i > 0 && i < samples)
      for (int rise = 0; rise < kMostRises && Blocked(rope, probe, p); ++rise) p.setY(p.y() + kRise);
    while (path.size() >= 2) {
      const std::size_t n = path.size();
      const btScalar turn = (across[n - 1] - across[n - 2]) * (p.y() - path[n - 2].y()) -
                            (path[n - 1].y() - path[n - 2].y()) * (t - across[n - 2]);
      if (turn < 0) break;  // the last kept sample stands above the chord: it holds the rope up
      path.pop_back();
      across.pop_back();
    }
    path.push_back(p);
    across.push_back(t);
  }
  std::vector<btScalar> along{0};
  for (std::size_t i = 1; i < path.size(); ++i) along.push_back(along.back() + path[i].distance(path[i - 1]));
  std::vector<btVector3> points{from};
  std::size_t at = 1;
  for (int j = 1; j < count; ++j) {
    const btScalar wanted = along.back() * static_cast<btScalar>(j) / static_cast<btScalar>(count);
    while (at + 1 < path.size() && along[at] < wanted) ++at;
    const btScalar part = along[at] - along[at - 1];
    points.push_back(path[at - 1].lerp(path[at], part > 0 ? (wanted - along[at - 1]) / part : 0));
  }
  points.push_back(to);
  return points;
}

std::vector<btVector3> PhysicsWorld::Impl::RouteOf(RopeEntry& r, int count, float length, float radius) {
  Rope& rope = *r.raw;
  const Transform* pinTransform = EndTransform(r, 0);
  const Transform* lockTransform = EndTransform(r, 1);
  const Vec3 start = pinTransform ? pinTransform->Position() : rope.GetTransform().Position();
  std::vector<btVector3> points;
  if (rope.layPending_) {
    rope.layPending_ = false;
    points = LaidRoute(rope, ToBt(start), ToBt(rope.layTo_), count, radius);
    float route = 0;
    for (std::size_t i = 1; i < points.size(); ++i) route += points[i].distance(points[i - 1]);
    r.spacing = (route > 0 ? route : length) / static_cast<float>(count);
    // A fraction of 0 keeps the rest length there was.
    if (rope.layFraction_ > 0) rope.restSpacing_ = rope.layFraction_ * r.spacing;
    else if (!(rope.restSpacing_ > 0)) rope.restSpacing_ = r.spacing;
    return points;
  }
  Vec3 end = lockTransform ? lockTransform->Position() : start + rope.GetTransform().Forward() * length;
  // Ends in one place: the rope hangs straight down from them.
  if (Vec3::Distance(start, end) < 1e-4f) end = start + Vec3{0, -length, 0};
  for (int i = 0; i <= count; ++i)
    points.push_back(ToBt(start).lerp(ToBt(end), static_cast<btScalar>(i) / static_cast<btScalar>(count)));
  r.spacing = length / static_cast<float>(count);
  if (!(rope.restSpacing_ > 0)) rope.restSpacing_ = r.spacing;
  return points;
}

void PhysicsWorld::Impl::BuildRope(RopeEntry& r) {
  if (!r.segments.empty()) ReleaseRope(r);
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
  const std::vector<btVector3> points = RouteOf(r, count, length, radius);
  r.rampFrom = r.rampTo = r.spacing;
  r.rampStep = Rope::kTightenSteps;
  // Joints at the centres of the end caps: neighbours overlap there, so the rope's surface
  // has no gap where it bends.
  r.shape = std::make_unique<btCapsuleShape>(radius, r.spacing);
  const btScalar segmentMass = mass / static_cast<float>(count);
  btVector3 inertia(0, 0, 0);
  r.shape->calculateLocalInertia(segmentMass, inertia);
  for (int i = 0; i < count; ++i) {
    btRigidBody::btRigidBodyConstructionInfo info(segmentMass, nullptr, r.shape.get(), inertia);
    const btVector3 a = points[static_cast<std::size_t>(i)], b = points[static_cast<std::size_t>(i) + 1];
    const btVector3 way = b - a;
    const btQuaternion along = way.fuzzyZero() ? btQuaternion::getIdentity()
                                               : shortestArcQuat(btVector3(0, 1, 0), way.normalized());
    info.m_startWorldTransform = btTransform(along, (a + b) * btScalar(0.5));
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
    r.links.push_back(std::make_unique<PointJoint>(*r.segments[i], *r.segments[i + 1],
                                                                PivotOn(1, r.spacing), PivotOn(-1, r.spacing)));
    // Neighbours overlap at their joint by design.
    Stiffen(*r.links.back());
    world.addConstraint(r.links.back().get(), true);
  }
  ReadJoints(r);
}

BodyEntry* PhysicsWorld::Impl::BodyAt(const Transform* transform) const {
  for (const Transform* t = transform; t; t = t->Parent())
    if (auto body = t->GetSceneObject().GetComponent<RigidBody>())
      return body->entry_ && body->entry_->rigid ? body->entry_ : nullptr;
  return nullptr;
}

void PhysicsWorld::Impl::AimRopes() {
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

void PhysicsWorld::Impl::AimEnd(RopeEntry& r, int e) {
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
    end.joint = std::make_unique<PointJoint>(segment, *body->rigid, onSegment, onBody);
    end.body = body;
    // What the rope is fixed to does not push it away where they meet.
    Stiffen(*end.joint);
    world.addConstraint(end.joint.get(), true);
    return;
  }
  end.to = at;
  if (same) {
    end.from = end.joint->getPivotInB();
    return;
  }
  end.joint = std::make_unique<PointJoint>(segment, onSegment);
  end.from = at;
  end.joint->setPivotB(at);
  Stiffen(*end.joint);
  world.addConstraint(end.joint.get());
}

void PhysicsWorld::Impl::MoveRopeEnds(int substep) {
  const btScalar t = static_cast<btScalar>(substep) / kSubsteps;
  for (auto& r : ropes)
    for (RopeEnd& end : r->ends)
      if (end.joint && !end.body && !(end.from == end.to))
        end.joint->setPivotB(substep == kSubsteps ? end.to : end.from.lerp(end.to, t));
}

void PhysicsWorld::Impl::ReadJoints(RopeEntry& r) {
  std::vector<Vec3>& joints = r.raw->joints_;
  joints.clear();
  const btVector3 up = PivotOn(1, r.spacing), down = PivotOn(-1, r.spacing);
  joints.push_back(FromBt(r.segments.front()->getWorldTransform() * down));
  for (std::size_t i = 1; i < r.segments.size(); ++i)
    joints.push_back(FromBt(
        (r.segments[i - 1]->getWorldTransform() * up + r.segments[i]->getWorldTransform() * down) * btScalar(0.5)));
  joints.push_back(FromBt(r.segments.back()->getWorldTransform() * up));
}

}  // namespace tiedown
