#pragma once

#include <cstddef>
#include <vector>

#include "platform/app/IPointerReceiver.h"
#include "platform/base/ListenerList.h"
#include "platform/scene/Behaviour.h"

namespace tiedown {

/// Calls its entries when the pointer goes down on its element, before any release and
/// wherever the pointer goes next. Each entry is a list of callbacks; entries run in the
/// order added, an entry added during a press runs in that press.
class PointerDownTrigger final : public Behaviour, public IPointerReceiver {
 public:
  struct Entry {
    ListenerList<> callbacks;
  };

  /// A new entry, last; the reference is valid until the next entry is added.
  Entry& AddEntry() { return entries_.emplace_back(); }
  std::size_t EntryCount() const { return entries_.size(); }
  Entry& EntryAt(std::size_t index) { return entries_.at(index); }

  void PointerPressed() override;

 private:
  std::vector<Entry> entries_;
};

}  // namespace tiedown
