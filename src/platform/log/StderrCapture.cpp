/*
 * Diverts descriptor 2 to a temporary file and later reads that file back as lines. The
 * constructor sets up both the scratch file and the saved descriptor or neither, so a non-null
 * `file_` alone tells `Finish` that there is a stream to restore.
 */
#include "platform/log/StderrCapture.h"

#include <unistd.h>

namespace tiedown {

StderrCapture::StderrCapture() {
  // Whatever is pending belongs to the terminal, not to the capture.
  std::fflush(stderr);
  file_ = std::tmpfile();
  if (!file_) return;
  saved_ = ::dup(STDERR_FILENO);
  if (saved_ < 0 || ::dup2(::fileno(file_), STDERR_FILENO) < 0) {
    if (saved_ >= 0) ::close(saved_);
    saved_ = -1;
    std::fclose(file_);
    file_ = nullptr;
  }
}

StderrCapture::~StderrCapture() { Finish(); }

std::vector<std::string> StderrCapture::Finish() {
  std::vector<std::string> lines;
  if (!file_) return lines;
  // Text still in the C buffer has to reach the scratch file before descriptor 2 is switched back,
  // or it would come out on the terminal.
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
  saved_ = -1;
  std::rewind(file_);
  std::string line;
  for (int c = std::fgetc(file_);; c = std::fgetc(file_)) {
    if (c == EOF || c == '\n') {
      // A last line without a line end is kept too: "a\n\nb" gives "a" and "b".
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      if (c == EOF) break;
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  std::fclose(file_);
  file_ = nullptr;
  return lines;
}

}  // namespace tiedown
