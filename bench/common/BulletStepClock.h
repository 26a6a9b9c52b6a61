#pragma once

#include <cstdint>

namespace tiedown::bench {

/// Times Bullet's own simulation steps inside whatever world makes them (the PhysicsWorld's
/// included, which the benchmarks cannot reach), through Bullet's profiling hooks: the calls
/// made and the wall time spent in them while one of these is alive. One at a time; it puts
/// back the hooks it found when it goes.
///
/// Bullet marks no zone around `stepSimulation` itself, only the single step inside it
/// (`internalSingleStepSimulation`: collisions, solver, integration), which runs once per
/// `stepSimulation` call with no substeps of Bullet's own, as the PhysicsWorld makes them.
/// What `stepSimulation` does around it (saving kinematic poses, applying gravity, syncing
/// motion states, clearing forces: one pass over the bodies each) is outside the figure.
class BulletStepClock {
 public:
  BulletStepClock();
  ~BulletStepClock();
  BulletStepClock(const BulletStepClock&) = delete;
  BulletStepClock& operator=(const BulletStepClock&) = delete;

  /// Single steps finished since this was made.
  std::uint64_t Calls() const;
  /// Wall seconds spent inside them.
  double Seconds() const;
};

}  // namespace tiedown::bench
