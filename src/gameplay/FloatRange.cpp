#include "gameplay/FloatRange.h"

#include "platform/Random.h"

namespace tiedown {

float FloatRange::RandomInRange(Random& random) const { return random.RangeInclusive(min, max); }

}  // namespace tiedown
