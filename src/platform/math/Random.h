#pragma once

#include <cstdint>
#include <random>

namespace tiedown {

/// The shared, seedable random generator. Seeding makes a headless run repeatable.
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
  std::mt19937_64 engine_;
};

}  // namespace tiedown
