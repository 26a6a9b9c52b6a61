#pragma once

#include "platform/scene/Behaviour.h"

namespace tiedown {

/// While enabled and active in the hierarchy (under a canvas), takes every press, wherever it
/// lands and whatever is drawn over it, and the back key: nothing under the pointer, UI or
/// world, hears of it. The game raises one while windows animate.
class InputBlocker final : public Behaviour {};

}  // namespace tiedown
