/*
 * Copies one level's ride settings into the shared truck on creation; the truck reads them live in
 * its physics steps, not from a snapshot.
 */
#include "gameplay/RideProfile.h"

#include "gameplay/GameplayManager.h"
#include "gameplay/Truck.h"

namespace tiedown {

void RideProfile::OnCreate() {
  ManagedBehaviour::OnCreate();
  const Ref<GameplayManager> gameplay = GameplayManager::Instance();
  if (!gameplay || !gameplay->truck) return;
  Truck& truck = gameplay->truck.Get();
  truck.curve = curve;
  truck.travelTime = travelTime;
  truck.maxMovementSpeed = maxMovementSpeed;
}

}  // namespace tiedown
