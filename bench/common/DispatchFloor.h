#pragma once

#include <vector>

#include "core/ISubscriber.h"

namespace tiedown::bench {

/// The floor of a dispatch: a plain walk calling each subscriber's virtual Reaction. Compiled
/// apart from the subscribers, as the bus is, so neither call site can see their type.
void FloorWalk(const std::vector<ISubscriber*>& subscribers, Message message, const MessageParameters& parameters);

}  // namespace tiedown::bench
