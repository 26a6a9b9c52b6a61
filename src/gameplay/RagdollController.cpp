#include "gameplay/RagdollController.h"

#include "core/EventManager.h"
#include "platform/scene/SceneObject.h"

namespace tiedown {

void RagdollController::OnCreate() {
  ManagedBehaviour::OnCreate();
  ragdollRigidbodies = GetSceneObject().FindAllInSubtree<RigidBody>(SubtreeSearch::ActiveOnly);
  _animator = GetSceneObject().FindInSubtree<Animator>(SubtreeSearch::ActiveOnly);
  RagdollToggle(false);
  SubscribeToBus(*this);
}

void RagdollController::OnDestruction() {
  ManagedBehaviour::OnDestruction();
  UnsubscribeFromBus(*this);
}

void RagdollController::Reaction(Message message, const MessageParameters&) {
  if (message == Message::StartRide) RagdollToggle(true);
}

void RagdollController::RagdollToggle(bool value) {
  for (const Ref<RigidBody>& body : ragdollRigidbodies) {
    body->SetLinearVelocity({});
    body->SetAngularVelocity({});
    body->SetMotion(!value, value);
  }
  // Limp from the same pose however long the idle played: the ride must not hang on when
  // the player pressed it.
  if (value && _animator->Enabled()) _animator->Rewind();
  _animator->SetEnabled(!value);
}

}  // namespace tiedown
