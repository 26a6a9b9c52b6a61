#pragma once

#include "platform/math/Vec3.h"

namespace tiedown {

/// Unit quaternion. Euler angles are in degrees and apply about Z, then X, then Y
/// (roll, pitch, yaw), so yaw is always about the world up axis.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quat Identity() { return {}; }
  static Quat FromEuler(Vec3 degrees);
  static Quat AngleAxis(float degrees, Vec3 axis);
  /// Euler angles in degrees, each in [0, 360).
  Vec3 ToEuler() const;

  Quat operator*(const Quat& o) const;
  Vec3 operator*(Vec3 v) const;
  Quat Inverse() const { return {-x, -y, -z, w}; }
  Quat Normalized() const;

  static float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  /// Normalised linear interpolation along the shorter arc; t is clamped to 0..1.
  static Quat Nlerp(const Quat& a, const Quat& b, float t);
  /// Angle in degrees between two rotations.
  static float Angle(const Quat& a, const Quat& b);

  constexpr bool operator==(const Quat&) const = default;
};

}  // namespace tiedown
