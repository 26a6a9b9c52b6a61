#pragma once

namespace tiedown {

/// RGBA, each channel 0..1, as authored: the palette's sRGB values, which the renderer shows as
/// they are (lighting scales them; nothing converts to or from linear).
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
};

}  // namespace tiedown
