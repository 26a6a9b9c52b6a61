#pragma once

#include <vector>

#include "core/SingletonBehaviour.h"
#include "motion/ParticlesUnit.h"
#include "platform/math/Vec3.h"

namespace tiedown {

/// Plays particle effects by kind: spawns the kind's effect template through the object
/// pool, which takes the instance back after its lifetime.
class ParticlesManager final : public SingletonBehaviour<ParticlesManager> {
 public:
  /// Authored; not read.
  Ref<SceneObject> powerUpText;
  /// The effect table, searched in order; the first entry of a kind wins.
  std::vector<ParticlesUnit> particlesUnits;

  /// An active instance of the kind's effect at the global `position`, returned to its pool
  /// after `selfDestructDelay` scaled seconds when that is above 0 and left out otherwise.
  /// Empty, with nothing spawned or logged, when no entry has the kind or its template is
  /// absent.
  Ref<SceneObject> Play(ParticlesType particlesType, Vec3 position, float selfDestructDelay);

  /// The first entry of the kind, or nullptr.
  const ParticlesUnit* GetParticlesUnit(ParticlesType particlesType) const;
};

}  // namespace tiedown
