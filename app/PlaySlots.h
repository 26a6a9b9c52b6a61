#pragma once

namespace tiedown {

/// A fixed number of slots for forked plays, shared by every process forked after it is made:
/// a pipe holding one byte per free slot, so that processes that never talk to each other
/// (one per level, each forking its own plays) together keep at most `count` plays running.
///
/// `Take` blocks until a slot is free. A play hands its slot back itself, just before it exits,
/// so a process waiting for a slot never waits on its own finished children; a play that dies
/// without doing so has its slot handed back by whoever reaps it (`GiveBackFor`).
class PlaySlots {
 public:
  explicit PlaySlots(unsigned count);
  ~PlaySlots();
  PlaySlots(const PlaySlots&) = delete;
  PlaySlots& operator=(const PlaySlots&) = delete;

  /// False when the pipe could not be made: nothing can run.
  bool Usable() const { return ends_[0] >= 0; }
  void Take();
  void GiveBack();
  /// After reaping a play with `status` (from wait): gives its slot back unless it did.
  void GiveBackFor(int status);

 private:
  int ends_[2] = {-1, -1};
};

}  // namespace tiedown
