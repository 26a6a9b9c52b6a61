/*
 * Turns an effect kind into a pooled instance: a search of the table picks the template, and the
 * pool manager does the spawning, placing and timed return.
 */
#include "motion/ParticlesManager.h"

#include "motion/PoolManager.h"

namespace tiedown {

Ref<SceneObject> ParticlesManager::Play(ParticlesType particlesType, Vec3 position, float selfDestructDelay) {
  const ParticlesUnit* unit = GetParticlesUnit(particlesType);
  // Tested here because PoolManager::Spawn throws on an absent template.
  if (!unit || !unit->particlesTemplate) return {};
  return PoolManager::Instance()->Spawn(unit->particlesTemplate, position, selfDestructDelay);
}

const ParticlesUnit* ParticlesManager::GetParticlesUnit(ParticlesType particlesType) const {
  for (const ParticlesUnit& unit : particlesUnits)
    if (unit.particlesType == particlesType) return &unit;
  return nullptr;
}

}  // namespace tiedown
