#include "gameplay/FailZone.h"

#include "gameplay/GameplayManager.h"
#include "motion/ParticlesManager.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"

namespace tiedown {

namespace {

// Just over the road surface, under the slab's top: the dust rises from where the cargo lands.
constexpr float kRoadHeight = 0.15f;
constexpr float kDustLifetime = 1.0f;

}  // namespace

void FailZone::HandleTriggerEntered(Collider& other) {
  if (!other.GetSceneObject().HasTag("Cargo")) return;
  if (const Ref<ParticlesManager> particles = ParticlesManager::Instance()) {
    const Vec3 at = other.GetTransform().Position();
    particles->Play(ParticlesType::Dust, {at.x, kRoadHeight, at.z}, kDustLifetime);
  }
  GameplayManager::Instance()->CargoDropped(other.GetSceneObject());
}

}  // namespace tiedown
