#pragma once

#include "core/ISubscriber.h"
#include "core/SingletonBehaviour.h"

namespace tiedown {

/// Sets the game going (its first frame sends `Home`) and stops and restarts game time on
/// `Pause` and `Unpause`. Also the fallback host of deferred actions asked for by components
/// on inactive objects, so its object must stay active.
class GameManager final : public SingletonBehaviour<GameManager>, public ISubscriber {
 public:
  /// Set in the scene; nothing reads it.
  bool Godmode = false;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestruction() override;
  void Reaction(Message message, const MessageParameters& parameters) override;
};

}  // namespace tiedown
