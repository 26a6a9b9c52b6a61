#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tiedown {

/// Collects what the process writes to its standard error stream (descriptor 2, so C, C++
/// and the outside libraries alike) from construction until `Finish`, into a scratch file,
/// instead of the terminal. For outside libraries that print while they start and offer no
/// way to take their messages: their lines can then go to the log.
///
/// Everything written in the window is taken, from any thread; keep it short. When the
/// scratch file cannot be made the stream is left alone and `Finish` returns nothing. Not
/// copyable; captures may nest, the inner one ending first.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  /// Gives the stream back and returns the captured lines without their line ends, empty
  /// lines left out. Later calls return nothing.
  std::vector<std::string> Finish();

 private:
  std::FILE* file_ = nullptr;
  int saved_ = -1;
};

}  // namespace tiedown
