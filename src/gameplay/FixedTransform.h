#pragma once

#include "core/ManagedBehaviour.h"
#include "platform/math/Vec3.h"

namespace tiedown {

/// Holds chosen transform properties of its object at fixed values against anything that
/// moves it (parents, physics, tweens). It writes in the after-frame pass, after every
/// per-frame step and every routine resumed in the frame, so it has the last word before
/// rendering. Where a global and a local flag of the same property are both set, the local
/// write comes later and wins. Acts only while the component and its object are active.
class FixedTransform : public ManagedBehaviour {
 public:
  bool fixGlobalPosition = false;
  Vec3 globalPosition{};
  bool fixLocalPosition = false;
  Vec3 localPosition{};
  bool fixGlobalRotation = false;
  /// Euler angles in degrees.
  Vec3 globalRotation{};
  bool fixLocalRotation = false;
  /// Euler angles in degrees.
  Vec3 localRotation{};
  /// Holds the local scale.
  bool fixScale = false;
  Vec3 scale{};

  void HandleAfterFrame() override;
};

}  // namespace tiedown
