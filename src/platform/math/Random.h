#pragma once

#include <cstdint>
#include <random>

namespace tiedown {

/// The shared, seedable random generator. Seeding makes a headless run repeatable, on every
/// standard library: the engine's raw output is fixed by the C++ standard, and the mapping to
/// ranges is our own (the standard distributions differ between libraries).
class Random {
 public:
  explicit Random(std::uint64_t seed = 5489u) : engine_(seed) {}
  void Seed(std::uint64_t seed) { engine_.seed(seed); }

  /// Uniform in [0, n); 0 when n <= 0.
  int Index(int n);
  /// Uniform in [min, max], both bounds included; the bounds may come in either order.
  float RangeInclusive(float min, float max);
  /// Uniform in [min, max]; the bounds may come in either order.
  int RangeInt(int min, int max);

 private:
  /// The top 32 bits of the next raw output (the best bits of any generator).
  std::uint32_t Next32() { return static_cast<std::uint32_t>(engine_() >> 32); }
  /// Uniform in [0, span) for 1 <= span <= 2^32, without bias.
  std::uint32_t Below(std::uint64_t span);

  std::mt19937_64 engine_;
};

}  // namespace tiedown
