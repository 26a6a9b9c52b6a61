#pragma once

// How the physics world holds what joined it. Internal to the physics module: nothing
// outside src/platform/physics/ includes this.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/base/Ref.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Rope.h"
#include "platform/physics/SwingJoint.h"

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

/// The collider entry behind one shape of an object: a compound's child by index, or the
/// object's own shape.
inline ColliderEntry* EntryOf(const btCollisionObject* object, int childIndex) {
  const btCollisionShape* shape = object->getCollisionShape();
  if (shape->isCompound()) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) childIndex = 0;
    if (compound->getNumChildShapes() == 0) return nullptr;
    shape = compound->getChildShape(childIndex);
  }
  return static_cast<ColliderEntry*>(shape->getUserPointer());
}

}  // namespace tiedown
