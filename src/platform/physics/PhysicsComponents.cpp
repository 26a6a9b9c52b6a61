#include "platform/physics/PhysicsComponents.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/internal/CapsuleCollider.h"
#include "platform/physics/internal/CylinderCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Rope.h"
#include "platform/physics/internal/SphereCollider.h"
#include "platform/physics/SwingJoint.h"

namespace tiedown {

namespace {

template <class T>
ComponentRegistry::Builder<T> ColliderFields(ComponentRegistry::Builder<T> builder) {
  builder.Field("offset", &Collider::offset)
      .Field("trigger", &Collider::trigger)
      .Field("group", &Collider::group)
      .Field("mask", &Collider::mask)
      .Field("friction", &Collider::friction);
  return builder;
}

}  // namespace

void RegisterPhysicsComponents(ComponentRegistry& registry) {
  registry.Enum<CapsuleAxis>("CapsuleAxis");
  registry.Component<RigidBody>("RigidBody")
      .Field("mass", &RigidBody::mass)
      .Field("kinematic", &RigidBody::kinematic)
      .Field("pulledByGravity", &RigidBody::pulledByGravity);
  ColliderFields(registry.Component<BoxCollider>("BoxCollider")).Field("size", &BoxCollider::size);
  ColliderFields(registry.Component<SphereCollider>("SphereCollider")).Field("radius", &SphereCollider::radius);
  ColliderFields(registry.Component<CapsuleCollider>("CapsuleCollider"))
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("axis", &CapsuleCollider::axis);
  ColliderFields(registry.Component<CylinderCollider>("CylinderCollider"))
      .Field("radius", &CylinderCollider::radius)
      .Field("height", &CylinderCollider::height)
      .Field("axis", &CylinderCollider::axis);
  registry.Component<Rope>("Rope")
      .Field("pin", &Rope::pin)
      .Field("lockEnd", &Rope::lockEnd)
      .Field("segmentCount", &Rope::segmentCount)
      .Field("length", &Rope::length)
      .Field("radius", &Rope::radius)
      .Field("mass", &Rope::mass)
      .Field("linearDamping", &Rope::linearDamping)
      .Field("angularDamping", &Rope::angularDamping)
      .Field("friction", &Rope::friction)
      .Field("group", &Rope::group)
      .Field("mask", &Rope::mask);
  registry.Component<SwingJoint>("SwingJoint")
      .Field("anchor", &SwingJoint::anchor)
      .Field("connectedBody", &SwingJoint::connectedBody)
      .Field("axis", &SwingJoint::axis)
      .Field("swingLimit", &SwingJoint::swingLimit)
      .Field("twistLimit", &SwingJoint::twistLimit);
}

}  // namespace tiedown
