#pragma once

#include <string>

namespace tiedown {

/// What a rewarded ad's unit promises the player; carried by the received-reward callback.
struct AdReward {
  std::string label;
  int amount = 0;
};

}  // namespace tiedown
