#pragma once

#include <vector>

#include "core/ManagedBehaviour.h"
#include "platform/base/Ref.h"
#include "platform/scene/UIRect.h"
#include "ui/UITween.h"

namespace tiedown {

/// A fire-once UI animation: `Fire()` plays every tween of its one list from the away value to
/// the resting value, in real time. Unlike a window's in animation it restores only the
/// properties that its tweens animate, so a property without a tween keeps whatever value it
/// has. Nothing in the game calls `Fire`; controls and animation events are bound to it.
class UITweenContainer : public ManagedBehaviour {
 public:
  std::vector<UITween> tweens;
  /// The rect of this component's own object.
  Ref<UIRect> rectTransform;
  Vec2 defaultPosition{};
  Vec3 defaultRotation{};
  /// One rather than zero when the scene leaves it out, so an unset panel stays visible.
  Vec3 defaultScale = Vec3::One();

  void Fire();

  /// Authoring: the own rect's current values become the resting values.
  void GetDefaults();
  /// All three resting values back onto the own rect; the single ones restore one property.
  void SetDefaults();
  void SetDefaultPosition();
  void SetDefaultRotation();
  void SetDefaultScale();
  /// Authoring: every tween of the list reads this component's own rect.
  void PointTweensAtOwnRect();

  void OnCreate() override;
};

}  // namespace tiedown
