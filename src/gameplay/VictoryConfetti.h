#pragma once

#include "core/ISubscriber.h"
#include "core/ManagedBehaviour.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Transform.h"

namespace tiedown {

/// Throws confetti over `anchor` (the truck) when the level is won. Only the look: the burst
/// leaves the ride, the outcome and the windows as they are.
class VictoryConfetti final : public ManagedBehaviour, public ISubscriber {
 public:
  /// What the confetti is thrown over; this object when none is given.
  Ref<Transform> anchor;
  /// From the anchor's position, in world axes: above the bed, where the camera looks.
  Vec3 offset{0, 3, 0};
  /// Scaled seconds before the confetti goes back to its pool.
  float lifetime = 2.5f;

  void OnCreate() override;
  void OnDestruction() override;
  void Reaction(Message message, const MessageParameters& parameters) override;
};

}  // namespace tiedown
