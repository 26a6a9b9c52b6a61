#include "HandDrags.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tiedown {

std::vector<std::size_t> HandDrags::Order(std::size_t count) {
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::shuffle(order.begin(), order.end(), random_);
  return order;
}

Vec2 HandDrags::InDisc(float radius) {
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  // The square root spreads the points evenly over the disc's area, not bunched at its centre.
  const float r = radius * std::sqrt(unit(random_));
  const float angle = 6.2831853f * unit(random_);
  return Vec2{r * std::cos(angle), r * std::sin(angle)};
}

}  // namespace tiedown
