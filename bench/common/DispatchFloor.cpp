/*
 * Calls each subscriber's Reaction in vector order; entries must be non-null throughout the walk.
 */
#include "DispatchFloor.h"

namespace tiedown::bench {

void FloorWalk(const std::vector<ISubscriber*>& subscribers, Message message, const MessageParameters& parameters) {
  for (ISubscriber* s : subscribers) s->Reaction(message, parameters);
}

}  // namespace tiedown::bench
