/*
 * Lets scene files name the bus and the game manager, and registers `Message` for stored values;
 * of the two components' fields, only `Godmode` is registered.
 */
#include "core/CoreComponents.h"

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/Message.h"
#include "platform/assets/ComponentRegistry.h"

namespace tiedown {

void RegisterCoreComponents(ComponentRegistry& registry) {
  registry.Enum<Message>("Message");

  registry.Component<EventManager>("EventManager");
  registry.Component<GameManager>("GameManager").Field("Godmode", &GameManager::Godmode);
}

}  // namespace tiedown
