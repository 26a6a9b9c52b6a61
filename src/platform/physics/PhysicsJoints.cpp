// Swing joints between two bodies or a body and the world, rebuilt whenever either body is.

#include <btBulletDynamicsCommon.h>

#include <string>

#include "platform/physics/internal/BulletConversions.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace tiedown {

using namespace physics_internal;

void PhysicsWorld::Impl::DropJoint(JointEntry& j) {
  if (j.constraint) world.removeConstraint(j.constraint.get());
  j.constraint.reset();
  j.bodies[0] = j.bodies[1] = nullptr;
  if (SwingJoint* joint = j.joint.TryGet()) joint->holding_ = false;
}

void PhysicsWorld::Impl::WarnOnce(JointEntry& j, const std::string& problem) {
  if (j.warned) return;
  j.warned = true;
  j.raw->GetScene().GetLog().Warning("SwingJoint on '" + j.raw->GetSceneObject().Name() + "' " + problem);
}

btScalar PhysicsWorld::Impl::Span(JointEntry& j, float degrees, const char* name) {
  if (!(degrees >= 0 && degrees < 180)) {
    WarnOnce(j, std::string("has ") + name + " " + std::to_string(degrees) + "; read as " +
                    (degrees >= 180 ? "179" : "0 (free)"));
    degrees = degrees >= 180 ? 179 : 0;
  }
  return degrees > 0 ? btScalar(degrees) * SIMD_RADS_PER_DEG : SIMD_PI;
}

void PhysicsWorld::Impl::PlaceJoint(JointEntry& j, const RigidBody& own, const RigidBody* connected) {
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

void PhysicsWorld::Impl::BuildJoint(JointEntry& j) {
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
    // A linear axis names the cone's one linear rate, which all three share.
    cone->setParam(BT_CONSTRAINT_ERP, kJointErp, 0);
    j.constraint = std::move(cone);
  } else {
    auto pivot = std::make_unique<PointJoint>(*a->rigid, other, j.frames[0].getOrigin(),
                                                           j.frames[1].getOrigin());
    Stiffen(*pivot);
    j.constraint = std::move(pivot);
  }
  j.bodies[0] = a;
  j.bodies[1] = b;
  // The joined pair does not push itself apart; against the world there is nothing to skip.
  world.addConstraint(j.constraint.get(), !toWorld);
  joint.holding_ = true;
}

}  // namespace tiedown
