#pragma once

#include <cstddef>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

namespace tiedown {

/// Position, rotation and scale of an object relative to its parent, and the hierarchy.
/// Every object has exactly one, as its first component. World getters compose the parent
/// chain on each call; nothing is cached, so a write is seen at once everywhere.
class Transform : public Component {
 public:
  Transform* Parent() const { return parent_; }
  /// Re-parents (nullptr: scene root), appending as the last child. With
  /// `keepWorldPose` the world pose is kept; otherwise the local pose is.
  /// Refused (asserting) when it would make a cycle, and with an error in the log from the
  /// object's own enable or disable steps.
  void SetParent(Transform* parent, bool keepWorldPose = true);
  const std::vector<Transform*>& Children() const { return children_; }
  std::size_t ChildCount() const { return children_.size(); }
  Transform& Child(std::size_t index) const { return *children_.at(index); }
  std::size_t SiblingIndex() const;
  void MoveToLastChild();
  bool IsChildOf(const Transform& ancestor) const;

  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) { localRotation_ = q.Normalized(); }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }
  Vec3 LocalEulerAngles() const { return localRotation_.ToEuler(); }
  void SetLocalEulerAngles(Vec3 degrees) { localRotation_ = Quat::FromEuler(degrees); }

  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Quat Rotation() const;
  void SetRotation(Quat world);
  Vec3 EulerAngles() const { return Rotation().ToEuler(); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::FromEuler(degrees)); }
  /// World scale, ignoring any shear that rotated parents would add.
  Vec3 WorldScale() const;
  Vec3 Forward() const { return Rotation() * Vec3::Forward(); }

  Vec3 LocalToWorld(Vec3 local) const;
  Vec3 WorldToLocal(Vec3 world) const;

  /// World position, rotation and scale together, in one walk up the parent chain.
  struct Pose {
    Vec3 position{};
    Quat rotation{};
    Vec3 scale = Vec3::One();
    Vec3 Apply(Vec3 local) const {
      Vec3 scaled = Vec3::Scale(scale, local);
      return position + (IsUnrotated(rotation) ? scaled : rotation * scaled);
    }
    Vec3 Unapply(Vec3 world) const;
  };
  Pose WorldPose() const;
  /// Most holders (containers, managers, the level root) are not rotated; skipping the
  /// quaternion products for them is most of the cost of moving objects between them.
  static bool IsUnrotated(const Quat& q) { return q.x == 0 && q.y == 0 && q.z == 0; }

 private:
  friend class Scene;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_ = Vec3::One();
};

}  // namespace tiedown
