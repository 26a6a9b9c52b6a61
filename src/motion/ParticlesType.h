#pragma once

#include <cstdint>

namespace tiedown {

/// Kinds of particle effect, keys of the effect table. Values are stored in scene files.
enum class ParticlesType : std::int32_t {
  None = 0,
};

}  // namespace tiedown
