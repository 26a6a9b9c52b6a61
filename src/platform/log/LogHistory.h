#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/ILogSink.h"

namespace tiedown {

/// The most recent lines of the log, for the in-game console: a ring of `Capacity()` lines
/// that drops the oldest as new ones come, so a long session costs the same memory as a
/// short one. Debug lines are kept too; a console may leave them out.
class LogHistory final : public ILogSink {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };

  /// `capacity` of at least 1.
  explicit LogHistory(std::size_t capacity = 400);

  void Write(LogLevel level, std::string_view text) override;

  std::size_t Capacity() const { return ring_.size(); }
  /// Lines held now, at most `Capacity()`.
  std::size_t Size() const { return size_; }
  /// The index-th line held, 0 the oldest; `index < Size()`.
  const Line& At(std::size_t index) const;
  /// Lines written since creation, dropped ones included: a reader notices new lines by it.
  std::uint64_t Written() const { return written_; }

 private:
  std::vector<Line> ring_;
  std::size_t next_ = 0;
  std::size_t size_ = 0;
  std::uint64_t written_ = 0;
};

}  // namespace tiedown
