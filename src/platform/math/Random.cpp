#include "platform/math/Random.h"

#include <algorithm>
#include <cmath>

namespace tiedown {

int Random::Index(int n) {
  if (n <= 0) return 0;
  return std::uniform_int_distribution<int>(0, n - 1)(engine_);
}

float Random::RangeInclusive(float min, float max) {
  if (min > max) std::swap(min, max);
  if (min == max) return min;
  // uniform_real_distribution excludes the upper bound; widening it by one ulp and clamping
  // makes both bounds reachable.
  float hi = std::nextafter(max, max + 1.0f);
  float v = std::uniform_real_distribution<float>(min, hi)(engine_);
  return std::clamp(v, min, max);
}

int Random::RangeInt(int min, int max) {
  if (min > max) std::swap(min, max);
  return std::uniform_int_distribution<int>(min, max)(engine_);
}

}  // namespace tiedown
