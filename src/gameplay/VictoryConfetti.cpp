/*
 * Plays a confetti burst at the anchor plus `offset` when `Victory` arrives on the bus, which it
 * listens to from creation to destruction.
 */
#include "gameplay/VictoryConfetti.h"

#include "core/EventManager.h"
#include "motion/ParticlesManager.h"

namespace tiedown {

void VictoryConfetti::OnCreate() {
  ManagedBehaviour::OnCreate();
  SubscribeToBus(*this);
}

void VictoryConfetti::OnDestruction() {
  ManagedBehaviour::OnDestruction();
  UnsubscribeFromBus(*this);
}

void VictoryConfetti::Reaction(Message message, const MessageParameters&) {
  if (message != Message::Victory) return;
  const Ref<ParticlesManager> particles = ParticlesManager::Instance();
  // Without a particles manager the win simply has no burst.
  if (!particles) return;
  const Vec3 from = anchor ? anchor->Position() : GetTransform().Position();
  particles->Play(ParticlesType::Confetti, from + offset, lifetime);
}

}  // namespace tiedown
