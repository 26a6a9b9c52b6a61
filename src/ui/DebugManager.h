#pragma once

#include <string>
#include <vector>

#include "core/ManagedBehaviour.h"
#include "platform/base/Ref.h"

namespace tiedown {

class SceneObject;
class TextLabel;
class UiButton;

/// Owns the hidden debug panel (`container`), closed until a `DebugButton` reaches its count
/// or `ToggleDebugWindow(true)` is called. The panel shows the app's version in every label
/// of `versionTexts`, and while open the window's frame time and render quality step in
/// `frameText` ("16.7 ms · quality 5/5", from the `QualityGovernor` in the scene's services;
/// a run without one, headless, draws at full quality), and offers two buttons: the ad SDK's
/// mediation debugger and the in-game log console. The manager's own object must stay active (the debug button finds it with an
/// active-only search), so it is never the panel itself. Talks to no manager and not to the bus.
class DebugManager final : public ManagedBehaviour {
 public:
  Ref<UiButton> showMediationDebuggerButton;
  Ref<UiButton> showConsoleButton;
  Ref<SceneObject> container;
  std::vector<Ref<TextLabel>> versionTexts;
  Ref<TextLabel> frameText;

  /// Opens (true) or closes the panel: a target for scene controls.
  void ToggleDebugWindow(bool value);
  /// Asks the ad mediation SDK to show its own debugger screen.
  void ShowMediationDebugger();
  /// Shows the active log console of the scene; nothing when there is none.
  void ShowConsole();

  /// Closes the panel, wires the two buttons and fills the version labels.
  void OnCreate() override;
  void OnDestruction() override;
  /// Refreshes the frame text while the panel is open.
  void HandleFrame() override;
};

}  // namespace tiedown
