#pragma once

#include <memory>

#include "platform/render/Image2D.h"

namespace tiedown {

/// The corner radius, in its pixels, of the mask the UI rounds plain images with.
inline constexpr float kRoundedMaskRadius = 64;

/// A white square with rounded corners of `radius` pixels and a two-pixel solid middle, as
/// Alpha8 coverage (edges antialiased): sliced at `radius` on every side, it draws a rounded
/// rectangle of any size and colour.
std::shared_ptr<const Image2D> MakeRoundedMask(float radius);

}  // namespace tiedown
