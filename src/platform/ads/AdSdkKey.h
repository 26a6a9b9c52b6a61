#pragma once

#include <string_view>

namespace tiedown {

/// The shape every ad SDK key has: exactly 86 characters, each a letter, a digit, "-" or "_".
/// A key of any other shape is refused before the SDK starts, so a truncated or pasted-wrong
/// deployment value is caught at launch rather than as silent ad failures.
bool IsWellFormedAdSdkKey(std::string_view key);

}  // namespace tiedown
