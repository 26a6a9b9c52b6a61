#include "PlaySlots.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace tiedown {

PlaySlots::PlaySlots(unsigned count) {
  if (pipe(ends_) != 0) {
    ends_[0] = ends_[1] = -1;
    return;
  }
  for (unsigned i = 0; i < count; ++i) GiveBack();
}

PlaySlots::~PlaySlots() {
  for (int end : ends_)
    if (end >= 0) close(end);
}

void PlaySlots::Take() {
  char token = 0;
  while (read(ends_[0], &token, 1) < 0 && errno == EINTR) {
  }
}

void PlaySlots::GiveBack() {
  const char token = 1;
  while (write(ends_[1], &token, 1) < 0 && errno == EINTR) {
  }
}

void PlaySlots::GiveBackFor(int status) {
  // A play that exits normally has handed its slot back on its way out.
  if (!WIFEXITED(status)) GiveBack();
}

}  // namespace tiedown
