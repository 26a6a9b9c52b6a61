#include "platform/log/LogHistory.h"

#include <cassert>

namespace tiedown {

LogHistory::LogHistory(std::size_t capacity) : ring_(capacity) {
  assert(capacity > 0 && "LogHistory needs room for at least one line");
}

void LogHistory::Write(LogLevel level, std::string_view text) {
  // The slot's string keeps its storage, so a full ring mostly writes in place.
  Line& slot = ring_[next_];
  slot.level = level;
  slot.text.assign(text);
  next_ = (next_ + 1) % ring_.size();
  if (size_ < ring_.size()) ++size_;
  ++written_;
}

const LogHistory::Line& LogHistory::At(std::size_t index) const {
  assert(index < size_ && "LogHistory::At: index past the lines held; check Size() first");
  const std::size_t oldest = (next_ + ring_.size() - size_) % ring_.size();
  return ring_[(oldest + index) % ring_.size()];
}

}  // namespace tiedown
