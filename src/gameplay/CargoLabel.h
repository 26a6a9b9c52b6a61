#pragma once

#include <string>

#include "core/ManagedBehaviour.h"

namespace tiedown {

/// What the player calls a piece of cargo ("crate", "barrel"), on the object tagged "Cargo":
/// the game-over window names what fell with it.
class CargoLabel final : public ManagedBehaviour {
 public:
  std::string label = "cargo";
};

}  // namespace tiedown
