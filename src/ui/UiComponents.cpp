#include "ui/UiComponents.h"

#include "platform/assets/ComponentRegistry.h"
#include "ui/UIElementType.h"
#include "ui/WindowType.h"

namespace tiedown {

void RegisterUiComponents(ComponentRegistry& registry) {
  registry.Enum<WindowType>("WindowType");
  registry.Enum<UIElementType>("UIElementType");
}

}  // namespace tiedown
