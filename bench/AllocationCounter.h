#pragma once

#include <cstddef>

namespace tiedown::bench {

/// Heap allocations made by this program so far (operator new is counted in AllocationCounter.inc).
std::size_t AllocationCount();

}  // namespace tiedown::bench
