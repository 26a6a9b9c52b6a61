/*
 * Maps points between world, viewport and screen pixels from the camera's pose and lens fields.
 * Nothing is cached, so a changed field or transform counts from the next call. On the way out a
 * point passes through the view and projection matrices; on the way back the projection is undone
 * by hand in view space and only the view matrix is inverted. The screen methods scale the
 * viewport ones by screenSize.
 */
#include "platform/scene/Camera.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/trigonometric.hpp>

#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace tiedown {
namespace {

glm::vec3 ToGlm(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 FromGlm(glm::vec3 v) { return {v.x, v.y, v.z}; }

}  // namespace

float Camera::Aspect() const {
  return screenSize.x > 0 && screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  const Quat q = t.Rotation();
  const glm::mat4 rotation = glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
  const glm::mat4 world = glm::translate(glm::mat4(1.0f), ToGlm(t.Position())) * rotation;
  return glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const {
  // Left-handed: view space looks along +z, as the engine's forward does.
  if (orthographic) {
    // With size 5 on a 1080 by 1920 screen, h is 5 and w is 2.8125, so the view covers 5.625 by 10
    // units.
    const float h = orthographicSize;
    const float w = h * Aspect();
    return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
  }
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), Aspect(), nearClip, farClip);
}

Vec3 Camera::WorldToViewport(Vec3 world) const {
  const glm::vec4 view = ViewMatrix() * glm::vec4(ToGlm(world), 1.0f);
  const glm::vec4 clip = ProjectionMatrix() * view;
  // A point on the camera's plane has no perspective image; it is not in view either way.
  const float w = clip.w != 0 ? clip.w : 1e-12f;
  // z is the distance in view space, not the projected depth, so the result can be handed straight
  // to ViewportToWorld.
  return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, view.z};
}

Vec3 Camera::ViewportToWorld(Vec3 viewport) const {
  const float ndcX = viewport.x * 2 - 1;
  const float ndcY = viewport.y * 2 - 1;
  glm::vec3 view;
  if (orthographic) {
    view = {ndcX * orthographicSize * Aspect(), ndcY * orthographicSize, viewport.z};
  } else {
    const float halfHeight = glm::tan(glm::radians(fieldOfView) * 0.5f);
    // The visible half height grows with depth: at 60 degrees and depth 10, viewport y = 1 lies 10
    // * tan(30 degrees), about 5.77 units, above the axis.
    view = {ndcX * halfHeight * Aspect() * viewport.z, ndcY * halfHeight * viewport.z, viewport.z};
  }
  return FromGlm(glm::vec3(glm::inverse(ViewMatrix()) * glm::vec4(view, 1.0f)));
}

Vec3 Camera::WorldToScreen(Vec3 world) const {
  const Vec3 v = WorldToViewport(world);
  return {v.x * screenSize.x, v.y * screenSize.y, v.z};
}

Vec3 Camera::ScreenToWorld(Vec2 screen, float depth) const {
  const float w = screenSize.x > 0 ? screenSize.x : 1;
  const float h = screenSize.y > 0 ? screenSize.y : 1;
  return ViewportToWorld({screen.x / w, screen.y / h, depth});
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  const Vec3 nearPoint = ScreenToWorld(screen, nearClip);
  const Vec3 farPoint = ScreenToWorld(screen, farClip);
  const Vec3 along = farPoint - nearPoint;
  const float length = along.Length();
  // The two points coincide when nearClip equals farClip; dividing by that zero length would spoil
  // the direction, so the object's forward is used.
  return {nearPoint, length > 0 ? along / length : GetTransform().Forward()};
}

}  // namespace tiedown
