/*
 * Builds a square alpha image of a rounded rectangle with smooth edges, by counting how many
 * sample points of each pixel fall inside the shape.
 */
#include "platform/ui/internal/RoundedMask.h"

#include <algorithm>
#include <cmath>

namespace tiedown {

std::shared_ptr<const Image2D> MakeRoundedMask(float radius) {
  const int r = static_cast<int>(std::ceil(radius));
  // Two extra pixels leave a straight middle between the corners: a radius of 7.5 gives r 8 and
  // side 18.
  const int side = 2 * r + 2;
  auto image = std::make_shared<Image2D>();
  image->width = image->height = side;
  image->format = Image2D::Format::Alpha8;
  image->pixels.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
  image->version = 1;
  // 4 x 4 samples a pixel: coverage of the nearest corner's disc, or full between corners.
  constexpr int kSamples = 4;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      int inside = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples;
          const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples;
          // The nearest point of the inner square is the corner's centre near a corner, and the
          // sample itself in the middle, where the distance is then 0. For radius 7.5 the range is
          // 7.5 to 10.5.
          const float cx = std::clamp(px, radius, static_cast<float>(side) - radius);
          const float cy = std::clamp(py, radius, static_cast<float>(side) - radius);
          const float dx = px - cx, dy = py - cy;
          if (dx * dx + dy * dy <= radius * radius) ++inside;
        }
      // Rounds to nearest: 8 of 16 samples give 128, and all 16 give 255.
      image->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(side) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>((inside * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
    }
  return image;
}

}  // namespace tiedown
