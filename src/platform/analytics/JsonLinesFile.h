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
///
/// The file holds whole lines only, so a line reader never meets a broken one: a write cut
/// short (a full disk) is cut back to the last whole line, and a file that an earlier run left
/// ending in part of a line (killed mid-write) has that part moved to "<file>.torn", with one
/// warning, when this first opens it, so that the next line starts on a line of its own.
class JsonLinesFile {
 public:
  static constexpr std::size_t kMaxPending = 10000;

  /// The log must outlive the file.
  JsonLinesFile(std::filesystem::path path, Log& log) : path_(std::move(path)), log_(log) {}

  /// `line` is one JSON object without a line break.
  void Append(std::string line);
  /// Appends every pending line to the file (making its folder when missing). The first flush
  /// checks the file's end even when nothing is pending.
  void Flush();

  std::size_t Pending() const { return pending_.size(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  bool SetAsideTornTail(int descriptor);
  void WarnNotWritten(const std::string& reason);

  std::filesystem::path path_;
  Log& log_;
  std::deque<std::string> pending_;
  bool warned_ = false;
  // The file ends in a whole line as far as this process knows: its end has been checked
  // since it was opened, and every failed write since was cut back.
  bool tailChecked_ = false;
};

}  // namespace tiedown
