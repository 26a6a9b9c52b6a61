#include "BulletStepClock.h"

#include <LinearMath/btQuickprof.h>

#include <cassert>
#include <chrono>
#include <cstring>

namespace tiedown::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Bullet's hooks are plain function pointers with no user data, so what they count lives
// here, for the one clock alive at a time.
struct Counts {
  bool active = false;
  int depth = 0;           // profile zones open now
  int stepDepth = -1;      // the depth at which the single step opened; -1: none open
  Clock::time_point started;
  std::uint64_t calls = 0;
  Clock::duration inside{};
  btEnterProfileZoneFunc* previousEnter = nullptr;
  btLeaveProfileZoneFunc* previousLeave = nullptr;
};
Counts counts;

void Enter(const char* name) {
  ++counts.depth;
  if (counts.stepDepth < 0 && std::strcmp(name, "internalSingleStepSimulation") == 0) {
    counts.stepDepth = counts.depth;
    counts.started = Clock::now();
  }
}

void Leave() {
  if (counts.depth == counts.stepDepth) {
    counts.inside += Clock::now() - counts.started;
    ++counts.calls;
    counts.stepDepth = -1;
  }
  --counts.depth;
}

}  // namespace

BulletStepClock::BulletStepClock() {
  assert(!counts.active && "one BulletStepClock at a time");
  counts = Counts{};
  counts.active = true;
  counts.previousEnter = btGetCurrentEnterProfileZoneFunc();
  counts.previousLeave = btGetCurrentLeaveProfileZoneFunc();
  btSetCustomEnterProfileZoneFunc(Enter);
  btSetCustomLeaveProfileZoneFunc(Leave);
}

BulletStepClock::~BulletStepClock() {
  btSetCustomEnterProfileZoneFunc(counts.previousEnter);
  btSetCustomLeaveProfileZoneFunc(counts.previousLeave);
  counts.active = false;
}

std::uint64_t BulletStepClock::Calls() const { return counts.calls; }

double BulletStepClock::Seconds() const { return std::chrono::duration<double>(counts.inside).count(); }

}  // namespace tiedown::bench
