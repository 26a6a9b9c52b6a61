#include "core/CoreComponents.h"

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/Message.h"
#include "platform/assets/ComponentRegistry.h"
#include "ui/UIElementType.h"
#include "ui/WindowType.h"

namespace tiedown {

void RegisterCoreComponents(ComponentRegistry& registry) {
  registry.Enum<Message>("Message", {{"None", 0},
                                     {"Home", 10},
                                     {"GameStart", 20},
                                     {"GameRestart", 30},
                                     {"NextLevel", 31},
                                     {"PlayerFail", 32},
                                     {"GameOver", 40},
                                     {"Victory", 50},
                                     {"Revive", 55},
                                     {"Pause", 60},
                                     {"Unpause", 70},
                                     {"DeletaData", 80},
                                     {"ToggleWindow", 90},
                                     {"ToggleUIElement", 100},
                                     {"ToggleSounds", 110},
                                     {"ToggleMusic", 120},
                                     {"ToggleVibration", 130},
                                     {"OpenPrivacyPolicy", 140},
                                     {"PrivacyPolicyAgreed", 150},
                                     {"StartRide", 300}});
  registry.Enum<WindowType>("WindowType", {{"None", 0},
                                           {"PrivacyPolicy", 10},
                                           {"MainMenu", 20},
                                           {"Gameplay", 30},
                                           {"Tutorial", 40},
                                           {"Settings", 50},
                                           {"GameOver", 60},
                                           {"Victory", 70},
                                           {"Revive", 75},
                                           {"Shop", 80},
                                           {"ConfirmHome", 90},
                                           {"ConfirmRestart", 100},
                                           {"Constant", 200}});
  registry.Enum<UIElementType>("UIElementType", {{"None", 0}, {"StartRideButton", 10}});

  registry.Component<EventManager>("EventManager");
  registry.Component<GameManager>("GameManager").Field("Godmode", &GameManager::Godmode);
}

}  // namespace tiedown
