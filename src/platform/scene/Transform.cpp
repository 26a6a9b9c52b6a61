/*
 * Stores each transform's pose relative to its parent and works out world values on demand by
 * recursing up the parents. World setters go the other way, undoing the parent's pose to get the
 * local value to store. Changes of parent go through the scene, which also holds the list of
 * roots.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cassert>

#include "platform/scene/SceneObject.h"
#include "platform/scene/Scene.h"

namespace tiedown {

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
  // A cycle would make the upward walks here endless, so the request is dropped even where asserts
  // are compiled out.
  if (parent == this || (parent && parent->IsChildOf(*this))) {
    assert(!"SetParent would make a cycle: a transform cannot become a child of itself or of its descendant");
    return;
  }
  if (GetScene().RefuseWhileChangingActivation(GetSceneObject(), "SetParent")) return;
  // Read before reparenting, since the world pose depends on the old parent.
  const Pose world = keepWorldPose ? WorldPose() : Pose{};
  GetScene().Reparent(*this, parent);
  if (!keepWorldPose) return;
  if (!parent_) {
    localPosition_ = world.position;
    localRotation_ = world.rotation;
    localScale_ = world.scale;
    return;
  }
  const Pose holder = parent_->WorldPose();
  localPosition_ = holder.Unapply(world.position);
  localRotation_ = IsUnrotated(holder.rotation) ? world.rotation
                                                : (holder.rotation.Inverse() * world.rotation).Normalized();
  localScale_ = Vec3::Divide(world.scale, holder.scale);
}

// Linear in the number of siblings; roots are counted in the scene's root list.
std::size_t Transform::SiblingIndex() const {
  const auto& siblings = parent_ ? parent_->children_ : GetScene().Roots();
  return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::MoveToLastChild() { GetScene().Reparent(*this, parent_); }

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = parent_; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform::Pose Transform::WorldPose() const {
  if (!parent_) return {localPosition_, localRotation_, localScale_};
  const Pose up = parent_->WorldPose();
  return {up.Apply(localPosition_), IsUnrotated(up.rotation) ? localRotation_ : up.rotation * localRotation_,
          Vec3::Scale(up.scale, localScale_)};
}

// Undoes position, then rotation, then scale. With an unrotated parent at x 10 and scale 2, world
// x 14 gives (14 - 10) / 2 = 2.
Vec3 Transform::Pose::Unapply(Vec3 world) const {
  // An axis scaled to 0 divides by 1 instead, which keeps the result free of infinities and NaN
  // from that division.
  auto safe = [](float s) { return s == 0 ? 1.0f : s; };
  Vec3 rotated = IsUnrotated(rotation) ? world - position : rotation.Inverse() * (world - position);
  return {rotated.x / safe(scale.x), rotated.y / safe(scale.y), rotated.z / safe(scale.z)};
}

Vec3 Transform::Position() const { return parent_ ? parent_->WorldPose().Apply(localPosition_) : localPosition_; }

void Transform::SetPosition(Vec3 world) {
  localPosition_ = parent_ ? parent_->WorldPose().Unapply(world) : world;
}

Quat Transform::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(Quat world) {
  // Normalizing keeps rounding errors, or a caller's non-unit quaternion, out of the stored
  // rotation.
  localRotation_ = parent_ ? (parent_->Rotation().Inverse() * world).Normalized() : world.Normalized();
}

Vec3 Transform::WorldScale() const {
  return parent_ ? Vec3::Scale(parent_->WorldScale(), localScale_) : localScale_;
}

Vec3 Transform::LocalToWorld(Vec3 local) const { return WorldPose().Apply(local); }

Vec3 Transform::WorldToLocal(Vec3 world) const { return WorldPose().Unapply(world); }

}  // namespace tiedown
