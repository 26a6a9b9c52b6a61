#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace tiedown {

/// Listeners of one platform event (a button's click, a toggle's change), told in the order
/// they were added. A listener is added under a key (usually the listener's address) and
/// removed by it: `Remove` takes out the latest registration under that key, or nothing.
///
/// `Raise` walks the live list by index, so a listener added while raising is told in the same
/// raise and one removed ahead of the walk is not. Each listener is copied before it runs, so
/// it may remove itself.
template <class... Args>
class ListenerList {
 public:
  using Listener = std::function<void(Args...)>;

  void Add(const void* key, Listener listener) { entries_.push_back({key, std::move(listener)}); }

  void Remove(const void* key) {
    for (std::size_t i = entries_.size(); i-- > 0;)
      if (entries_[i].key == key) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }

  void Raise(Args... args) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      Listener listener = entries_[i].listener;
      listener(args...);
    }
  }

  std::size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }

 private:
  struct Entry {
    const void* key;
    Listener listener;
  };
  std::vector<Entry> entries_;
};

}  // namespace tiedown
