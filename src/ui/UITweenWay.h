#pragma once

namespace tiedown {

/// Which way a UI tween runs.
enum class UITweenWay {
  /// From the away value to the resting value (a panel arriving).
  Inwards,
  /// From the resting value to the away value (a panel leaving).
  Outwards,
};

}  // namespace tiedown
