/*
 * Turns bus messages into window and element switches, and fills the coin, level, version and
 * settings widgets from stored data. OnCreate gathers the windows and elements and hides every
 * window; OnFirstFrame hooks the coin listener and opens the default window; StartOnNextFrame
 * syncs the settings toggles. Reaction switches windows through Window::Toggle, which calls back
 * into RegisterTweenWindow and, once the animation completes, UnregisterTweenWindow; these two
 * share the count that lowers the blocker. The counter outcomeGeneration_ ties Reaction to the
 * delayed outcome windows, so one scheduled before a restart does not open after it.
 */
#include "ui/UIManager.h"

#include <algorithm>
#include <string>

#include "core/EventManager.h"
#include "data/DataManager.h"
#include "core/IAttemptState.h"
#include "platform/base/EnumTable.h"
#include "platform/scene/Scene.h"
#include "platform/services/AppServices.h"

namespace tiedown {
namespace {

// The member's name, or its number when it names none (a value stored by a newer build).
template <class E>
std::string MemberName(E value) {
  for (const EnumMember<E>& member : EnumTable<E>::members)
    if (member.value == value) return std::string(member.name);
  // A scoped enum does not convert to a number by itself, hence the cast; a UIElementType of 25
  // comes out as "25", while 10 gives "StartRideButton".
  return std::to_string(static_cast<std::int64_t>(value));
}

void Show(const std::vector<Ref<UiToggle>>& toggles, const char* key, const DataManager& data) {
  // Only a stored 1 shows as on; any other number shows as off.
  for (const Ref<UiToggle>& toggle : toggles) toggle->SetIsOn(data.GetInt(key) == 1);
}

}  // namespace

void UIManager::OnCreate() {
  SingletonBehaviour::OnCreate();
  SubscribeToBus(*this);
  // Both searches take inactive objects too, so a window or element saved hidden in the scene can
  // still be found by type.
  windows = GetSceneObject().FindAllInSubtree<Window>(SubtreeSearch::IncludeInactive);
  uiElements = GetSceneObject().FindAllInSubtree<UIElement>(SubtreeSearch::IncludeInactive);
  const std::string& version = AppServicesOf(GetScene()).app.version;
  for (const Ref<TextLabel>& label : versionTexts) label->SetText(version);
  // Must be saved before the first loss, because OpenGameOverWindow overwrites the label and falls
  // back to this copy.
  if (gameOverText) authoredGameOverText_ = gameOverText->Text();
  // Last among its siblings: drawn over them and first to take the pointer.
  uiBlock->GetTransform().MoveToLastChild();
  uiBlock->SetActive(false);
  // Switches the objects directly: Window::Toggle would play the out animations and register each
  // animated window with the blocker.
  for (const Ref<Window>& window : windows) window->GetSceneObject().SetActive(false);
}

void UIManager::OnFirstFrame() {
  SingletonBehaviour::OnFirstFrame();
  DataManager& data = DataManager::Instance().Get();
  data.OnCoinsChange.Add(this, [this](int value) { UpdateCoinCounters(value); });
  // Fills the labels at once; with the listener alone they would keep their authored text until it
  // is next called.
  UpdateCoinCounters(data.Coins());
  ToggleWindow(defaultWindow, true);
}

void UIManager::StartOnNextFrame() {
  SingletonBehaviour::StartOnNextFrame();
  SyncToggles();
}

void UIManager::OnDestruction() {
  SingletonBehaviour::OnDestruction();
  UnsubscribeFromBus(*this);
  // The listener captures this object, so it has to go before the object does. The data manager
  // may already be gone at teardown, which is why its handle is tested here.
  if (auto data = DataManager::Instance()) data->OnCoinsChange.Remove(this);
}

Ref<Window> UIManager::GetWindow(WindowType windowType) {
  for (const Ref<Window>& window : windows)
    if (window && window->windowType == windowType) return window;
  // Reached when no window matches; callers then get an empty handle, which ToggleWindow tests, so
  // an unknown type costs a log entry and nothing else.
  GetScene().GetLog().Error("Got no window of type " + MemberName(windowType));
  return {};
}

Ref<UIElement> UIManager::GetUIElement(UIElementType uiElementType) {
  for (const Ref<UIElement>& element : uiElements)
    if (element && element->uiElementType == uiElementType) return element;
  GetScene().GetLog().Error("Got no element of type " + MemberName(uiElementType));
  return {};
}

void UIManager::ToggleWindow(WindowType windowType, bool state) {
  if (Ref<Window> window = GetWindow(windowType)) window->Toggle(state);
}

void UIManager::ToggleUIElement(UIElementType uiElementType, bool state) {
  if (Ref<UIElement> element = GetUIElement(uiElementType)) element->Toggle(state);
}

void UIManager::RegisterTweenWindow(const Ref<Window>& window) {
  // Toggle may start a second animation on a window that is still registered. Counting it twice
  // would keep the blocker up after the window's single entry is erased.
  if (std::find(tweeningWindows.begin(), tweeningWindows.end(), window) != tweeningWindows.end()) return;
  tweeningWindows.push_back(window);
  ++currentTweenWindowsAmount;
  if (!uiBlock->IsActiveSelf()) uiBlock->SetActive(true);
}

void UIManager::UnregisterTweenWindow(const Ref<Window>& window) {
  auto found = std::find(tweeningWindows.begin(), tweeningWindows.end(), window);
  if (found == tweeningWindows.end()) return;
  tweeningWindows.erase(found);
  --currentTweenWindowsAmount;
  // The blocker drops only with the last animation: with one window leaving and another arriving
  // the count is 2, the first completion makes it 1 and changes nothing, the second makes it 0. A
  // blocker already lowered for a victory is left alone.
  if (currentTweenWindowsAmount == 0 && uiBlock->IsActiveSelf()) uiBlock->SetActive(false);
}

void UIManager::OpenOutcomeWindow(Message outcome, float delay) {
  const auto open = [this, outcome] { outcome == Message::GameOver ? OpenGameOverWindow() : OpenVictoryWindow(); };
  // Without a delay the window opens inside the current message, so no generation check is needed.
  if (delay <= 0) return open();
  // The generation is copied when the call is scheduled and compared when it runs. If it was 3 and
  // Home has since raised it to 4, the callback opens nothing.
  ExecuteWithDelay(
      [this, open, generation = outcomeGeneration_] {
        if (generation == outcomeGeneration_) open();
      },
      delay);
}

void UIManager::OpenGameOverWindow() {
  if (gameOverText) {
    const Ref<IAttemptState> attempt = CurrentAttemptState();
    const std::string said = attempt ? attempt->LossDescription() : std::string();
    // The label is written on each loss, so the description of an earlier loss cannot remain when
    // the current one has none or there is no attempt.
    gameOverText->SetText(said.empty() ? authoredGameOverText_ : said);
  }
  ToggleWindow(WindowType::GameOver, true);
}

void UIManager::OpenVictoryWindow() {
  uiBlock->SetActive(true);
  ToggleWindow(WindowType::Victory, true);
  // Toggle registers an animated window, which would leave the blocker up. Lowering it afterwards
  // lets taps through while the window still counts as animating, and its later unregistration
  // finds the blocker down.
  uiBlock->SetActive(false);
}

void UIManager::SetLevelCounter(int value) {
  if (levelCounter) levelCounter->SetText("Level " + std::to_string(value));
}

// Windows already in the wanted state return early from Toggle, so they do not replay an
// animation. If no window has the type, the others still close and GetWindow logs the error.
void UIManager::ActivateOnlyWindow(WindowType windowType) {
  for (const Ref<Window>& window : windows)
    if (window->windowType != windowType) window->Toggle(false);
  ToggleWindow(windowType, true);
}

void UIManager::SyncToggles() {
  const DataManager& data = DataManager::Instance().Get();
  Show(togglesMusic, "MusicState", data);
  Show(togglesSound, "SoundState", data);
  Show(togglesVibration, "VibrationState", data);
}

void UIManager::UpdateCoinCounters(int value) { UpdateCounters(value, coinCounters); }

void UIManager::UpdateCounters(int value, const std::vector<Ref<TextLabel>>& texts) {
  for (const Ref<TextLabel>& label : texts) label->SetText(std::to_string(value));
}

void UIManager::Reaction(Message message, const MessageParameters& parameters) {
  switch (message) {
    case Message::Home:
      // Raised before the windows switch, which makes any outcome window still waiting for its
      // delay stale.
      ++outcomeGeneration_;
      ActivateOnlyWindow(WindowType::MainMenu);
      SetLevelCounter(DataManager::Instance()->Level());
      break;
    case Message::GameStart:
    case Message::Revive:
      ++outcomeGeneration_;
      ActivateOnlyWindow(WindowType::Gameplay);
      ToggleUIElement(UIElementType::StartRideButton, true);
      break;
    // Neither outcome raises the generation, so the window scheduled here stays valid until Home,
    // GameStart or Revive arrives.
    case Message::GameOver:
      ToggleWindow(WindowType::Gameplay, false);
      OpenOutcomeWindow(message, gameOverWindowDelay);
      break;
    case Message::Victory:
      // Up around the switch, so its registration finds it up and leaves it alone, then down:
      // the blocker stays off while the overlay leaves and the victory window arrives.
      uiBlock->SetActive(true);
      ToggleWindow(WindowType::Gameplay, false);
      uiBlock->SetActive(false);
      OpenOutcomeWindow(message, victoryWindowDelay);
      break;
    case Message::ToggleWindow:
      ToggleWindow(Get<WindowType>(parameters, 0), Get<bool>(parameters, 0));
      break;
    case Message::ToggleUIElement:
      ToggleUIElement(Get<UIElementType>(parameters, 0), Get<bool>(parameters, 0));
      break;
    case Message::ToggleSounds:
    case Message::ToggleMusic:
    case Message::ToggleVibration:
      // The message's parameters are not used: all three groups are read again from the store.
      SyncToggles();
      break;
    // Counterpart of GameStart and Revive, which show the button again for the next attempt.
    case Message::StartRide:
      ToggleUIElement(UIElementType::StartRideButton, false);
      break;
    default:
      break;
  }
}

}  // namespace tiedown
