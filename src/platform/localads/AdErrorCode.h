#pragma once

namespace tiedown {

/// The error numbers the ad SDK's failure callbacks carry. Clients only pass them on; these
/// are the local SDK's own.
enum class AdErrorCode : int {
  /// No ad network had an ad for the request.
  NoFill = 204,
  /// A failure injected by the SDK's settings.
  Injected = 500,
  /// Shown while nothing was loaded for the unit.
  NotReady = 601,
  /// Shown while another full-screen ad was on screen.
  AlreadyShowing = 602,
};

}  // namespace tiedown
