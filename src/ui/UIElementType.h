#pragma once

#include <cstdint>

namespace tiedown {

/// UI elements shown and hidden by message. Values are stored in scene files.
enum class UIElementType : std::int32_t {
  None = 0,
  StartRideButton = 10,
};

}  // namespace tiedown
