#pragma once

namespace tiedown {

/// How much work a frame's drawing does, from the full look (the defaults, which screenshots
/// and golden images always use) down to what a slow GL can keep up with.
struct RenderQuality {
  /// Multisampling samples per pixel, as far as the GL offers them; below 2: none.
  int samples = 4;
  /// Shadow map lookups per lit pixel: 9 (a 3 x 3 filter), 4 (2 x 2) or 1.
  int shadowTaps = 9;
  /// Texels along each side of the square shadow map.
  int shadowMapSize = 2048;
  /// The world is drawn at this share of the target's size (0 to 1) and stretched onto it;
  /// the screen overlay is always drawn at the target's own size.
  float renderScale = 1;

  bool operator==(const RenderQuality&) const = default;
};

}  // namespace tiedown
