#pragma once

#include <vector>

#include "core/ISubscriber.h"
#include "core/ManagedBehaviour.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Animator.h"

namespace tiedown {

/// Turns an animated character into a physics ragdoll when the ride starts. Until then its
/// bodies are kinematic, without gravity, and its animator plays; `StartRide` hands them to
/// the simulation for good.
class RagdollController final : public ManagedBehaviour, public ISubscriber {
 public:
  /// Every rigid body on this object and its active children, found on creation.
  std::vector<Ref<RigidBody>> ragdollRigidbodies;

  /// True: a physics ragdoll. False: handed to its animation.
  void RagdollToggle(bool value);

  void OnCreate() override;
  void OnDestruction() override;
  void Reaction(Message message, const MessageParameters& parameters) override;

 private:
  /// The first animator on this object or its active children, found on creation.
  Ref<Animator> _animator;
};

}  // namespace tiedown
