/*
 * Binds the motion types to the registry under fixed names, so that authored data can name and
 * fill them. A record or component lists just the fields that data may set. An enumeration or
 * record is registered ahead of the component whose fields use it. The pool manager's registration
 * also carries a check, which walks its units.
 */
#include "motion/MotionComponents.h"

#include "core/LoadChecks.h"
#include "motion/Direction.h"
#include "motion/ParticlesManager.h"
#include "motion/PoolManager.h"
#include "motion/PoolObject.h"
#include "motion/TweenManager.h"
#include "motion/TweenMode.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/render/ParticleEmitter.h"

namespace tiedown {
namespace {

// Each unit is found by its template and fills itself from it on creation.
void CheckPoolManager(const PoolManager& manager, LoadContext& context) {
  for (std::size_t i = 0; i < manager.poolUnits.size(); ++i) {
    LoadContext::Scope list(context, "poolUnits");
    LoadContext::Scope entry(context, i);
    // PoolUnit::Init throws on an absent template, which would break off preloading for the units
    // after it. The walk stops at the first such entry: with units 0 and 2 lacking one, index 2 is
    // not looked at.
    if (!RequireGiven(static_cast<bool>(manager.poolUnits[i].templateObject), "template", "a template path", context)) return;
  }
}

}  // namespace

void RegisterMotionComponents(ComponentRegistry& registry) {
  registry.Enum<TweenType>("TweenType");
  registry.Enum<TweenMode>("TweenMode");
  registry.Enum<Direction>("Direction");
  registry.Enum<ParticlesType>("ParticlesType");

  registry.Component<TweenManager>("TweenManager");

  // The counters, container and queues are run-time state, not authored.
  registry.Record<PoolUnit>("PoolUnit")
      .Field("template", &PoolUnit::templateObject)
      .Field("amountToBuffer", &PoolUnit::amountToBuffer)
      .Field("combineInOneMesh", &PoolUnit::combineInOneMesh)
      .Field("allowRebake", &PoolUnit::allowRebake);
  registry.Component<PoolManager>("PoolManager")
      .Field("despawnedPosition", &PoolManager::despawnedPosition)
      .Field("poolUnits", &PoolManager::poolUnits)
      .Check(CheckPoolManager);
  // No fields: PoolUnit writes the manager and unit index when it makes a copy, and the idle flag
  // and use count as the copy comes and goes.
  registry.Component<PoolObject>("PoolObject");

  registry.Record<ParticlesUnit>("ParticlesUnit")
      .Field("particlesType", &ParticlesUnit::particlesType)
      .Field("particlesTemplate", &ParticlesUnit::particlesTemplate);
  // No check is attached: Play answers an absent template with an empty handle instead of
  // throwing.
  registry.Component<ParticlesManager>("ParticlesManager")
      .Field("powerUpText", &ParticlesManager::powerUpText)
      .Field("particlesUnits", &ParticlesManager::particlesUnits);

  registry.Component<ParticleEmitter>("ParticleEmitter")
      .Field("count", &ParticleEmitter::count)
      .Field("lifetime", &ParticleEmitter::lifetime)
      .Field("speed", &ParticleEmitter::speed)
      .Field("gravity", &ParticleEmitter::gravity)
      .Field("color", &ParticleEmitter::color)
      .Field("size", &ParticleEmitter::size);
}

}  // namespace tiedown
