#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace tiedown {

/// A list of listeners raised in the order they were added. A listener is added under a key
/// (usually the listening object's address) and removed by the same key: removal takes out
/// the most recent registration under that key and does nothing when there is none.
///
/// Raising walks the live list by index, so a listener added during a raise is called in the
/// same raise, and a listener removed ahead of the walk is not.
template <class... Args>
class CallbackList {
 public:
  using Listener = std::function<void(Args...)>;

  void Add(const void* key, Listener listener) { entries_.push_back({key, std::move(listener)}); }

  void Remove(const void* key) {
    for (std::size_t i = entries_.size(); i-- > 0;) {
      if (entries_[i].key == key) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

  void Raise(Args... args) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      // Copied: the listener may remove itself while it runs.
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

/// Change of an integer value (the coin balance).
using OnIntVariableChangeDelegate = CallbackList<int>;
/// A plain notification (the level changed).
using OnEmptyDelegate = CallbackList<>;
/// A switched state (a window opened or closed).
using OnChangeState = CallbackList<bool>;

}  // namespace tiedown
