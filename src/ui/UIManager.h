#pragma once

#include <string>
#include <vector>

#include "core/ISubscriber.h"
#include "core/SingletonBehaviour.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiToggle.h"
#include "ui/UIElement.h"
#include "ui/Window.h"

namespace tiedown {

/// Owns the interface under its object: switches the windows with the game's state on the
/// message bus, shows and hides the UI elements, writes the level number, the version and the
/// coin balance into their labels, keeps the settings toggles in line with the stored
/// settings, and raises the full-screen blocker while any window animates.
///
/// Invariant: `currentTweenWindowsAmount` is the size of `tweeningWindows`, and `uiBlock` is
/// active while it is above 0, except while `Victory`'s windows animate (the player may tap
/// through the victory window's arrival).
class UIManager final : public SingletonBehaviour<UIManager>, public ISubscriber {
 public:
  /// Every window under this object, inactive ones included, in hierarchy order (creation).
  std::vector<Ref<Window>> windows;
  /// The windows whose animation runs; each at most once.
  std::vector<Ref<Window>> tweeningWindows;
  /// Every UI element under this object, inactive ones included, in hierarchy order.
  std::vector<Ref<UIElement>> uiElements;
  /// Opened on the first frame.
  WindowType defaultWindow = WindowType::None;
  int currentTweenWindowsAmount = 0;
  /// Show the coin balance, kept current through the store's coin listener.
  std::vector<Ref<TextLabel>> coinCounters;
  /// Shows "Level N"; may be absent.
  Ref<TextLabel> levelCounter;
  /// A full-screen input blocker; moved to the last place among its siblings on creation.
  Ref<SceneObject> uiBlock;
  std::vector<Ref<TextLabel>> versionTexts;
  /// Not read here; kept for the scene's authors.
  Ref<UiButton> nextLevelButton;
  std::vector<Ref<UiToggle>> togglesMusic;
  std::vector<Ref<UiToggle>> togglesSound;
  std::vector<Ref<UiToggle>> togglesVibration;
  /// Scaled seconds between a loss and its window, and between a win and its window: the
  /// player sees the cargo land, or the truck roll on, first. 0 opens the window at once.
  float gameOverWindowDelay = 0;
  float victoryWindowDelay = 0;
  /// Says what fell and where when the game-over window opens; keeps its authored text for a
  /// loss that is not described. May be absent.
  Ref<TextLabel> gameOverText;

  /// The first window of that type in `windows`; logs "Got no window of type NAME" and
  /// returns an empty handle when there is none.
  Ref<Window> GetWindow(WindowType windowType);
  /// The same over `uiElements`, with "Got no element of type NAME".
  Ref<UIElement> GetUIElement(UIElementType uiElementType);
  void ToggleWindow(WindowType windowType, bool state);
  void ToggleUIElement(UIElementType uiElementType, bool state);
  /// Around a window's animation. Registering a window twice or unregistering one that is
  /// not registered changes nothing.
  void RegisterTweenWindow(const Ref<Window>& window);
  void UnregisterTweenWindow(const Ref<Window>& window);
  /// "Level " and the value, when there is a level label.
  void SetLevelCounter(int value);
  /// Closes every window of another type, then opens the first of `windowType`.
  void ActivateOnlyWindow(WindowType windowType);
  /// Each settings toggle shows its stored switch, read afresh per toggle.
  void SyncToggles();
  /// The coin listener: the balance into every coin label.
  void UpdateCoinCounters(int value);
  /// The value in decimal into each label.
  static void UpdateCounters(int value, const std::vector<Ref<TextLabel>>& texts);

  void OnCreate() override;
  void OnFirstFrame() override;
  void StartOnNextFrame() override;
  void OnDestruction() override;
  void Reaction(Message message, const MessageParameters& parameters) override;

 private:
  /// Opens the outcome's window after `delay`, unless a later state change came first.
  void OpenOutcomeWindow(Message outcome, float delay);
  void OpenGameOverWindow();
  void OpenVictoryWindow();

  // Counts the state changes that make a pending outcome window stale.
  int outcomeGeneration_ = 0;
  std::string authoredGameOverText_;
};

}  // namespace tiedown
