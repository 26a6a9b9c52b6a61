/*
 * Inline helpers that turn vectors, rotations and poses into Bullet types, and vectors and
 * rotations back, plus small scale and pose helpers.
 */
#pragma once

// Conversions between the engine's math and Bullet's, for the physics module's own files.

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Transform.h"

namespace tiedown::physics_internal {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }

inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }

inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// Bullet's constructor takes the rotation first, the reverse of this function's order.
inline btTransform ToBt(Vec3 position, Quat rotation) { return btTransform(ToBt(rotation), ToBt(position)); }

// Scale is left out: the result is built from position and rotation alone.
inline btTransform WorldTransformOf(const Transform& transform) {
  const Transform::Pose pose = transform.WorldPose();
  return ToBt(pose.position, pose.rotation);
}

// Drops mirroring: a scale of (-2, 1, 1) becomes (2, 1, 1).
inline Vec3 AbsScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

inline bool SamePose(Vec3 p, Quat q, Vec3 p2, Quat q2) { return p == p2 && q == q2; }

}  // namespace tiedown::physics_internal
