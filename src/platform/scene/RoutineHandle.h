#pragma once

#include <cstdint>

namespace tiedown {

/// Names one started routine. The generation makes a handle to a finished routine whose slot
/// was reused read as finished instead of naming the new routine.
struct RoutineHandle {
  std::uint32_t index = UINT32_MAX;
  std::uint32_t generation = 0;
  bool operator==(const RoutineHandle&) const = default;
};

}  // namespace tiedown
