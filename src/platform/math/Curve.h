#pragma once

#include <string>
#include <vector>

#include "platform/math/CurveKey.h"

namespace tiedown {

/// An authored function of one float: cubic Hermite segments between keys, held at the
/// first key's value before it and at the last key's value after it. A curve without keys
/// is 0 everywhere.
class Curve {
 public:
  Curve() = default;
  /// Keys may come in any order; they are kept sorted by time. Two keys at the same time
  /// make a jump: the later one in the list wins from that time on.
  explicit Curve(std::vector<CurveKey> keys);

  /// Keys (timeStart, valueStart) and (timeEnd, valueEnd) with flat tangents: the smooth
  /// start and stop that UI motion uses by default (3t² − 2t³ on 0..1 for the unit square).
  static Curve EaseInOut(float timeStart = 0, float valueStart = 0, float timeEnd = 1, float valueEnd = 1);

  float Evaluate(float time) const;

  const std::vector<CurveKey>& Keys() const { return keys_; }
  bool Empty() const { return keys_.empty(); }
  bool operator==(const Curve&) const = default;

 private:
  std::vector<CurveKey> keys_;
};

}  // namespace tiedown
