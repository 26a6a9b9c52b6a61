#include "core/CoreComponents.h"

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/Message.h"
#include "platform/assets/ComponentRegistry.h"
#include "ui/UIElementType.h"
#include "ui/WindowType.h"

namespace tiedown {

void RegisterCoreComponents(ComponentRegistry& registry) {
  registry.Enum<Message>("Message");
  registry.Enum<WindowType>("WindowType");
  registry.Enum<UIElementType>("UIElementType");

  registry.Component<EventManager>("EventManager");
  registry.Component<GameManager>("GameManager").Field("Godmode", &GameManager::Godmode);
}

}  // namespace tiedown
