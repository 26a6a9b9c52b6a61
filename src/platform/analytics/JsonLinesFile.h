#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <string>

namespace tiedown {

class Log;

/// Lines waiting to be appended to one file, one JSON object per line. Nothing touches the
/// disk until `Flush`. A flush that cannot write keeps the lines for the next one and warns
/// once, until a write succeeds again; the game goes on either way. While the file stays
/// unwritable at most `kMaxPending` lines are kept, the oldest dropped first.
class JsonLinesFile {
 public:
  static constexpr std::size_t kMaxPending = 10000;

  /// The log must outlive the file.
  JsonLinesFile(std::filesystem::path path, Log& log) : path_(std::move(path)), log_(log) {}

  /// `line` is one JSON object without a line break.
  void Append(std::string line);
  /// Appends every pending line to the file (making its folder when missing).
  void Flush();

  std::size_t Pending() const { return pending_.size(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  Log& log_;
  std::deque<std::string> pending_;
  bool warned_ = false;
};

}  // namespace tiedown
