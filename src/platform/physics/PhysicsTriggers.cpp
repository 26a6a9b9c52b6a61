// Trigger contacts: collected after the step, delivered after that, so no game code runs while
// Bullet walks its manifolds.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/physics/internal/BulletConversions.h"
#include "platform/physics/ITriggerReceiver.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/StepGuard.h"

namespace tiedown {

using namespace physics_internal;

namespace {

/// Everything in narrow-phase contact (distance <= 0) with one trigger.
struct TouchCollector final : btCollisionWorld::ContactResultCallback {
  explicit TouchCollector(const btCollisionObject* self) : self_(self) {
    m_collisionFilterGroup = self->getBroadphaseHandle()->m_collisionFilterGroup;
    m_collisionFilterMask = self->getBroadphaseHandle()->m_collisionFilterMask;
  }
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                           const btCollisionObjectWrapper* b, int, int indexB) override {
    if (point.getDistance() > 0) return 0;
    const bool selfIsA = a->getCollisionObject() == self_;
    const btCollisionObjectWrapper* other = selfIsA ? b : a;
    // Inside a compound the wrapper is the child's, whose shape names its collider.
    auto* entry = static_cast<ColliderEntry*>(other->getCollisionShape()->getUserPointer());
    if (!entry) entry = EntryOf(other->getCollisionObject(), selfIsA ? indexB : indexA);
    if (entry && std::find(found.begin(), found.end(), entry) == found.end()) found.push_back(entry);
    return 0;
  }
  const btCollisionObject* self_;
  std::vector<ColliderEntry*> found;
};

}  // namespace

void PhysicsWorld::Impl::Forget(ColliderEntry& c) {
  std::erase_if(touching, [&](const Touch& t) { return t.trigger == &c || t.other == &c; });
}

void PhysicsWorld::Impl::CollectTriggers() {
  // Triggers on bodies go where their bodies ended the step before they are asked.
  for (auto& c : colliders) {
    if (!c->object || !c->attached) continue;
    const Transform::Pose pose = c->raw->GetTransform().WorldPose();
    if (SamePose(pose.position, pose.rotation, c->placedPosition, c->placedRotation)) continue;
    PlaceStandalone(*c);
    world.updateSingleAabb(c->object.get());
  }
  std::vector<Touch> now;
  for (auto& c : colliders) {
    if (!c->object || !c->raw->trigger) continue;
    TouchCollector collector(c->object.get());
    world.contactTest(c->object.get(), collector);
    for (ColliderEntry* other : collector.found) {
      if (other == c.get()) continue;
      // Two static shapes never report each other, nor does a trigger its own body.
      if (!c->attached && !other->attached) continue;
      if (c->attached && c->attached == other->attached) continue;
      now.push_back({c.get(), other});
    }
  }
  for (const Touch& t : now)
    if (std::find(touching.begin(), touching.end(), t) == touching.end())
      events.push_back({t.trigger->collider, t.other->collider, true});
  for (const Touch& t : touching)
    if (std::find(now.begin(), now.end(), t) == now.end())
      events.push_back({t.trigger->collider, t.other->collider, false});
  touching = std::move(now);
}

void PhysicsWorld::Impl::DeliverTriggers() {
  std::vector<TriggerEvent> delivering = std::move(events);
  events.clear();
  for (const TriggerEvent& event : delivering) {
    // What left the world since (disabled or destroyed by an earlier call) is told nothing
    // and tells nothing.
    Collider* trigger = event.trigger.TryGet();
    if (!trigger || !trigger->InWorld()) continue;
    // A snapshot by handle: a receiver may add, remove or destroy components.
    std::vector<Ref<Behaviour>> receivers;
    for (const auto& component : trigger->GetSceneObject().Components())
      if (auto* behaviour = dynamic_cast<Behaviour*>(component.get());
          behaviour && dynamic_cast<ITriggerReceiver*>(behaviour))
        receivers.push_back(RefTo<Behaviour>(*behaviour));
    for (const Ref<Behaviour>& receiverRef : receivers) {
      Behaviour* behaviour = receiverRef.TryGet();
      Collider* other = event.other.TryGet();
      if (!other || !other->InWorld() || !trigger->InWorld()) break;
      if (!behaviour || !behaviour->IsActiveAndEnabled()) continue;
      auto* receiver = dynamic_cast<ITriggerReceiver*>(behaviour);
      GuardedStep(behaviour->GetScene().GetLog(), *behaviour, event.entered ? "trigger enter" : "trigger leave",
                  [&] {
                    if (event.entered)
                      receiver->HandleTriggerEntered(*other);
                    else
                      receiver->HandleTriggerLeft(*other);
                  });
    }
  }
}

}  // namespace tiedown
