#pragma once

#include <cstdint>

namespace tiedown {

/// Declared for authored data; no tween reads it. Values are fixed.
enum class TweenMode : std::int32_t {
  OneWay = 0,
  PingPong = 10,
};

}  // namespace tiedown
