#pragma once

namespace tiedown {

/// One key of an animation curve: the value at a time, and the slopes (value per unit of
/// time) with which the curve arrives at and leaves the key.
struct CurveKey {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  constexpr bool operator==(const CurveKey&) const = default;
};

}  // namespace tiedown
