#include "platform/analytics/JsonLinesFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/base/ReplaceFile.h"
#include "platform/log/Log.h"

namespace tiedown {
namespace {

struct Descriptor {
  int value;
  ~Descriptor() {
    if (value >= 0) ::close(value);
  }
};

// Where the last line of the first `size` bytes of the file ends: just after its last line
// break, 0 when it has none; -1 when it cannot be read.
off_t EndOfLastWholeLine(int descriptor, off_t size) {
  std::array<char, 4096> block{};
  for (off_t end = size; end > 0;) {
    const off_t begin = end > static_cast<off_t>(block.size()) ? end - static_cast<off_t>(block.size()) : 0;
    const ssize_t read = ::pread(descriptor, block.data(), static_cast<std::size_t>(end - begin), begin);
    if (read != end - begin) return -1;
    for (off_t at = end; at > begin; --at)
      if (block[static_cast<std::size_t>(at - begin - 1)] == '\n') return at;
    end = begin;
  }
  return 0;
}

// Appends bytes [from, to) of the file, and a line break, to `aside`.
bool CopyOut(int descriptor, off_t from, off_t to, const std::filesystem::path& aside) {
  Descriptor out{::open(aside.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666)};
  if (out.value < 0) return false;
  std::array<char, 4096> block{};
  for (off_t at = from; at < to;) {
    const auto want = static_cast<std::size_t>(std::min<off_t>(to - at, static_cast<off_t>(block.size())));
    const ssize_t read = ::pread(descriptor, block.data(), want, at);
    if (read <= 0 || !WriteFully(out.value, std::string_view(block.data(), static_cast<std::size_t>(read)))) return false;
    at += read;
  }
  return WriteFully(out.value, "\n");
}

}  // namespace

void JsonLinesFile::Append(std::string line) {
  if (pending_.size() >= kMaxPending) pending_.pop_front();
  pending_.push_back(std::move(line));
}

void JsonLinesFile::Flush() {
  if (pending_.empty() && tailChecked_) return;
  std::error_code madeFolder;
  if (!pending_.empty() && path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), madeFolder);
  const int create = pending_.empty() ? 0 : O_CREAT;
  Descriptor file{::open(path_.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | create, 0666)};
  if (file.value < 0) {
    if (pending_.empty()) {
      // Nothing to write and nothing there to check: a missing file has no torn end.
      if (errno == ENOENT) tailChecked_ = true;
      return;
    }
    WarnNotWritten(madeFolder ? madeFolder.message() : std::strerror(errno));
    return;
  }
  if (!tailChecked_) {
    if (!SetAsideTornTail(file.value)) {
      if (!pending_.empty()) WarnNotWritten(std::strerror(errno));
      return;
    }
    tailChecked_ = true;
  }
  if (pending_.empty()) return;

  std::string text;
  for (const std::string& line : pending_) {
    text += line;
    text += '\n';
  }
  struct stat before {};
  if (::fstat(file.value, &before) != 0) {
    WarnNotWritten(std::strerror(errno));
    return;
  }
  if (WriteFully(file.value, text)) {
    pending_.clear();
    warned_ = false;
    return;
  }
  const int error = errno;
  // Whatever part of the batch reached the file comes off again: the whole batch stays
  // pending and goes out in one piece on a later flush (the next pause, the quit).
  if (::ftruncate(file.value, before.st_size) != 0) tailChecked_ = false;
  WarnNotWritten(std::strerror(error));
}

bool JsonLinesFile::SetAsideTornTail(int descriptor) {
  struct stat file {};
  if (::fstat(descriptor, &file) != 0) return false;
  if (file.st_size == 0) return true;
  const off_t keep = EndOfLastWholeLine(descriptor, file.st_size);
  if (keep < 0) return false;
  if (keep == file.st_size) return true;
  const std::filesystem::path aside = path_.string() + ".torn";
  // The part is no event anyone can read; it is kept only to be looked at, so a folder that
  // cannot take it still gets its file cut back to whole lines.
  const bool kept = CopyOut(descriptor, keep, file.st_size, aside);
  if (::ftruncate(descriptor, keep) != 0) return false;
  log_.Warning(path_.string() + " ended in part of a line (" + std::to_string(file.st_size - keep) +
               " bytes, a write cut short); " + (kept ? "moved to " + aside.string() : "dropped, as " + aside.string() +
               " could not be written") + ", and the next line starts on a line of its own");
  return true;
}

void JsonLinesFile::WarnNotWritten(const std::string& reason) {
  if (warned_) return;
  warned_ = true;
  log_.Warning("Cannot write " + path_.string() + " (" + reason + "); " + std::to_string(pending_.size()) +
               " event(s) kept in memory for the next flush");
}

}  // namespace tiedown
