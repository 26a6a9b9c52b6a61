// Colliders: their shapes, and those that stand alone (static or trigger) as collision objects of
// their own.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/physics/internal/BulletConversions.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"
#include "platform/scene/SceneObject.h"

namespace tiedown {

using namespace physics_internal;

namespace {

// A number that names no axis (kept by the loader, with a warning) reads as Y.
float Along(CapsuleAxis axis, Vec3 scale) { return axis == CapsuleAxis::X ? scale.x : axis == CapsuleAxis::Z ? scale.z : scale.y; }
// A round cross-section stays round: the larger of the two scales across the axis.
float Across(CapsuleAxis axis, Vec3 scale) {
  return axis == CapsuleAxis::X ? std::max(scale.y, scale.z) : axis == CapsuleAxis::Z ? std::max(scale.x, scale.y) : std::max(scale.x, scale.z);
}

std::unique_ptr<btCollisionShape> BuildShape(const Collider::Shape& shape, Vec3 scale) {
  switch (shape.kind) {
    case Collider::Shape::Kind::Box:
      return std::make_unique<btBoxShape>(ToBt(Vec3::Scale(AbsScale(shape.size), scale) * 0.5f));
    case Collider::Shape::Kind::Sphere:
      return std::make_unique<btSphereShape>(std::fabs(shape.radius) * std::max({scale.x, scale.y, scale.z}));
    case Collider::Shape::Kind::Cylinder: {
      const float radius = std::fabs(shape.radius) * Across(shape.axis, scale);
      const float half = std::fabs(shape.height) * Along(shape.axis, scale) * 0.5f;
      if (shape.axis == CapsuleAxis::X) return std::make_unique<btCylinderShapeX>(btVector3(half, radius, radius));
      if (shape.axis == CapsuleAxis::Z) return std::make_unique<btCylinderShapeZ>(btVector3(radius, radius, half));
      return std::make_unique<btCylinderShape>(btVector3(radius, half, radius));
    }
    case Collider::Shape::Kind::Capsule: {
      const float along = Along(shape.axis, scale);
      const float radius = std::fabs(shape.radius) * Across(shape.axis, scale);
      const float cylinder = std::max(0.0f, std::fabs(shape.height) * along - 2 * radius);
      if (shape.axis == CapsuleAxis::X) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
      if (shape.axis == CapsuleAxis::Z) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
      return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
  }
  return nullptr;
}

}  // namespace

void PhysicsWorld::Impl::DropStandalone(ColliderEntry& c) {
  if (!c.object) return;
  world.removeCollisionObject(c.object.get());
  c.object.reset();
  c.compound.reset();
}

void PhysicsWorld::Impl::Detach(ColliderEntry& c) {
  if (BodyEntry* b = c.body) {
    ReleaseRigid(*b);
    std::erase(b->colliders, &c);
    c.body = nullptr;
  }
  DropStandalone(c);
}

BodyEntry* PhysicsWorld::Impl::BodyFor(const Collider& collider) const {
  for (Transform* t = &collider.GetTransform(); t; t = t->Parent())
    if (auto body = t->GetSceneObject().GetComponent<RigidBody>()) return body->entry_;
  return nullptr;
}

void PhysicsWorld::Impl::BuildShape(ColliderEntry& c) {
  const Vec3 scale = AbsScale(c.raw->GetTransform().WorldScale());
  c.shape = tiedown::BuildShape(c.raw->Describe(), scale);
  c.shape->setUserPointer(&c);
  c.offset = ToBt(Vec3::Scale(c.raw->offset, scale));
}

void PhysicsWorld::Impl::PlaceStandalone(ColliderEntry& c) {
  const Transform::Pose pose = c.raw->GetTransform().WorldPose();
  c.placedPosition = pose.position;
  c.placedRotation = pose.rotation;
  c.object->setWorldTransform(ToBt(pose.position, pose.rotation));
}

void PhysicsWorld::Impl::BuildStandalone(ColliderEntry& c) {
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

}  // namespace tiedown
