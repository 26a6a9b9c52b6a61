#pragma once

#include "core/ISubscriber.h"
#include "core/SingletonBehaviour.h"

namespace tiedown {

/// Holds the input-active flag: true from creation, set again on `GameStart` and
/// `GameRestart`. Nothing clears it.
class InputManager final : public SingletonBehaviour<InputManager>, public ISubscriber {
 public:
  bool active = false;

  void OnCreate() override;
  void OnDestruction() override;
  void Reaction(Message message, const MessageParameters& parameters) override;
};

}  // namespace tiedown
