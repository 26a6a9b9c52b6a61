/*
 * Adds the event bus first, so its creation steps come before the game manager's.
 */
#include "TestWorld.h"

#include "core/EventManager.h"
#include "core/GameManager.h"

namespace tiedown::test {

TestWorld& TestWorld::WithCoreManagers() {
  Add<EventManager>("EventManager");
  Add<GameManager>("GameManager");
  return *this;
}

}  // namespace tiedown::test
