/*
 * Draws from the generator it is given and keeps no state, so each call moves that generator on.
 */
#include "gameplay/FloatRange.h"

#include "platform/math/Random.h"

namespace tiedown {

float FloatRange::RandomInRange(Random& random) const { return random.RangeInclusive(min, max); }

}  // namespace tiedown
