#include "platform/math/Random.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace tiedown {

std::uint32_t Random::Below(std::uint64_t span) {
  assert(span >= 1 && span <= (std::uint64_t{1} << 32) && "Random::Below: span must be in [1, 2^32]");
  if (span == (std::uint64_t{1} << 32)) return Next32();
  // Lemire's multiply-and-shift: the high half of draw * span is uniform in [0, span) once the
  // few low halves that would favour some results are drawn again.
  const auto s = static_cast<std::uint32_t>(span);
  std::uint64_t product = std::uint64_t{Next32()} * s;
  auto low = static_cast<std::uint32_t>(product);
  if (low < s) {
    const std::uint32_t threshold = static_cast<std::uint32_t>(-s) % s;  // 2^32 mod s
    while (low < threshold) {
      product = std::uint64_t{Next32()} * s;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<std::uint32_t>(product >> 32);
}

int Random::Index(int n) {
  if (n <= 0) return 0;
  return static_cast<int>(Below(static_cast<std::uint64_t>(n)));
}

float Random::RangeInclusive(float min, float max) {
  if (min > max) std::swap(min, max);
  if (min == max) return min;
  // 24 bits, as many as a float's significand holds, over 2^24 - 1 so that both 0 and 1 come up.
  const float t = static_cast<float>(engine_() >> 40) / 16777215.0f;
  // Weighted rather than min + t * (max - min), whose difference overflows for bounds of
  // opposite signs near the float limits; t = 0 and t = 1 give the bounds exactly.
  const float v = min * (1.0f - t) + max * t;
  return std::clamp(v, min, max);
}

int Random::RangeInt(int min, int max) {
  if (min > max) std::swap(min, max);
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min) + 1;
  return static_cast<int>(static_cast<std::int64_t>(min) + Below(span));
}

}  // namespace tiedown
