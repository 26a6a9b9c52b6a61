#pragma once

namespace tiedown {

/// What the ad SDK tells its client once it has started: the facts about this player that
/// the client's consent flow depends on.
struct AdSdkConfiguration {
  /// Privacy rules require the player's consent before personalised ads (the player's region).
  bool consentRulesApply = false;
};

}  // namespace tiedown
