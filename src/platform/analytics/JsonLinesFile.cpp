#include "platform/analytics/JsonLinesFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/log/Log.h"

namespace tiedown {

void JsonLinesFile::Append(std::string line) {
  if (pending_.size() >= kMaxPending) pending_.pop_front();
  pending_.push_back(std::move(line));
}

void JsonLinesFile::Flush() {
  if (pending_.empty()) return;
  std::string text;
  for (const std::string& line : pending_) {
    text += line;
    text += '\n';
  }
  std::error_code madeFolder;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), madeFolder);
  errno = 0;
  std::ofstream out(path_, std::ios::binary | std::ios::app);
  if (out) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
  }
  if (out) {
    pending_.clear();
    warned_ = false;
    return;
  }
  // The lines stay pending: a later flush (the next pause, the quit) tries again.
  if (warned_) return;
  warned_ = true;
  const std::string reason = madeFolder ? madeFolder.message() : errno != 0 ? std::strerror(errno) : "write failed";
  log_.Warning("Cannot write " + path_.string() + " (" + reason + "); " + std::to_string(pending_.size()) +
               " event(s) kept in memory for the next flush");
}

}  // namespace tiedown
