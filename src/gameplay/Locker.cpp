#include "gameplay/Locker.h"

#include "gameplay/GameplayManager.h"
#include "gameplay/RopeUnit.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace tiedown {

void Locker::OnCreate() {
  ManagedBehaviour::OnCreate();
  _collider = GetComponent<Collider>();
  Transform& self = GetTransform();
  Vec3 local = self.LocalPosition();
  local.z = localZDepth;
  self.SetLocalPosition(local);
}

void Locker::Lock(RopeUnit& pin) {
  currentRopeUnit = RefTo(pin);
  _collider->SetEnabled(false);
}

void Locker::Unlock() {
  currentRopeUnit = {};
  // By handle: a deferred action may outlive this locker when the game manager hosts it.
  ExecuteWithDelay([collider = _collider] { if (collider) collider->SetEnabled(true); }, kCoolDown);
}

void Locker::PointerTest() { GetScene().GetLog().Info("Pointer Test"); }

void Locker::OnMouseEnter() {
  if (currentRopeUnit) return;
  const Ref<RopeUnit> active = GameplayManager::Instance()->activeRopeUnit;
  if (!active) return;
  GetScene().GetLog().Info("Locked here");
  active->LockRope(*this);
}

}  // namespace tiedown
