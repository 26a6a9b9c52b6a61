#pragma once

#include <string>

#include "platform/ads/IAdSdk.h"
#include "platform/ads/ScriptedAdSdk.h"

namespace tiedown {

/// Where the game's ads come from. Starts on the scripted double, which never starts by
/// itself, so every scene runs without ads; the app points `sdk` at the local SDK.
struct AdServices {
  ScriptedAdSdk scripted;
  IAdSdk* sdk = &scripted;
  /// The SDK key as the deployment supplied it (environment or key file); empty without one.
  /// A secret: whoever reads it hands it to the SDK and nowhere else.
  std::string deploymentKey;
};

}  // namespace tiedown
