#include "platform/ui/PointerDownTrigger.h"

namespace tiedown {

void PointerDownTrigger::PointerPressed() {
  // By index over the live list: an entry added by a callback runs in this press too.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // Copied, so that an entry added meanwhile cannot move the list under the raise.
    const ListenerList<> callbacks = entries_[i].callbacks;
    callbacks.Raise();
  }
}

}  // namespace tiedown
