/*
 * Queues initialisation completions and releases them together, on request or at once.
 */
#include "platform/analytics/RecordingAppEventsSdk.h"

#include <algorithm>

namespace tiedown {

void RecordingAppEventsSdk::Initialise(Completion onInitialised) {
  calls_.push_back({Call::Kind::Initialise, {}, std::nullopt, std::nullopt});
  pending_.push_back(std::move(onInitialised));
  if (completeAtOnce) CompleteInitialisation();
}

void RecordingAppEventsSdk::CompleteInitialisation() {
  // Set before the completions run, so one that asks IsInitialised gets true.
  initialised_ = true;
  // Taken out first: a completion may ask for another initialisation.
  std::vector<Completion> ready = std::move(pending_);
  // A moved-from vector has unspecified contents; clearing it guarantees an empty queue for new
  // requests.
  pending_.clear();
  for (Completion& completion : ready)
    if (completion) completion();
}

int RecordingAppEventsSdk::Count(Call::Kind kind) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [kind](const Call& c) { return c.kind == kind; }));
}

}  // namespace tiedown
