/*
 * Stores position, rotation and scale relative to the parent and works out world values by walking
 * up the parent chain on each call, so nothing cached can go stale. World setters convert into the
 * parent's space before storing. Changes of parent or sibling order go through the scene's
 * Reparent.
 */
#include "platform/Transform.h"

#include <algorithm>
#include <cassert>

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace tiedown {

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == this || (parent && parent->IsChildOf(*this))) {
    assert(!"SetParent would make a cycle: a transform cannot become a child of itself or of its descendant");
    return;
  }
  // World values must be read before Reparent: afterwards the same local values resolve against
  // the new parent.
  Vec3 position = Position();
  Quat rotation = Rotation();
  Vec3 scale = LossyScale();
  GetScene().Reparent(*this, parent);
  if (worldPositionStays) {
    SetPosition(position);
    SetRotation(rotation);
    Vec3 parentScale = parent_ ? parent_->LossyScale() : Vec3::One();
    // A world scale of 6 under a parent scale of 2 is stored as 3.
    localScale_ = Vec3::Divide(scale, parentScale);
  }
}

std::size_t Transform::SiblingIndex() const {
  const auto& siblings = parent_ ? parent_->children_ : GetScene().Roots();
  // A transform missing from the list gets the list's size as its index.
  return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetAsLastSibling() { GetScene().Reparent(*this, parent_); }

// Starts at the parent, so a transform is not its own child; SetParent tests that case separately.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = parent_; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Vec3 Transform::Position() const {
  if (!parent_) return localPosition_;
  return parent_->TransformPoint(localPosition_);
}

void Transform::SetPosition(Vec3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quat Transform::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(Quat world) {
  localRotation_ = parent_ ? (parent_->Rotation().Inverse() * world).Normalized() : world.Normalized();
}

Vec3 Transform::LossyScale() const {
  return parent_ ? Vec3::Scale(parent_->LossyScale(), localScale_) : localScale_;
}

Vec3 Transform::TransformPoint(Vec3 local) const { return Position() + Rotation() * Vec3::Scale(LossyScale(), local); }

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 scale = LossyScale();
  // A zero scale divides by 1, which avoids infinity or NaN, though that axis cannot be recovered.
  // With scale 2 and position 1, world 7 gives (7 - 1) / 2 = 3.
  auto safe = [](float s) { return s == 0 ? 1.0f : s; };
  Vec3 rotated = Rotation().Inverse() * (world - Position());
  return {rotated.x / safe(scale.x), rotated.y / safe(scale.y), rotated.z / safe(scale.z)};
}

}  // namespace tiedown
