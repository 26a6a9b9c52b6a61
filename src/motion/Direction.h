#pragma once

#include <cstdint>

namespace tiedown {

/// Declared for authored data; nothing reads it. Values are fixed.
enum class Direction : std::int32_t {
  Up = 0,
  Right = 10,
  Down = 20,
  Left = 30,
};

}  // namespace tiedown
