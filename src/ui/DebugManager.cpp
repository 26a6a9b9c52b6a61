/*
 * Wires the panel's buttons at creation and unwires them at destruction, while HandleFrame
 * refreshes the frame text in between. The governor and the log console are looked up at each use,
 * so either may appear or go away while the scene runs.
 */
#include "ui/DebugManager.h"

#include "platform/ads/AdServices.h"
#include "platform/render/QualityGovernor.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/AppServices.h"
#include "platform/ui/LogConsole.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"

namespace tiedown {

void DebugManager::OnCreate() {
  container->SetActive(false);
  if (showMediationDebuggerButton)
    showMediationDebuggerButton->Clicks().Add(this, [this] { ShowMediationDebugger(); });
  if (showConsoleButton) showConsoleButton->Clicks().Add(this, [this] { ShowConsole(); });
  const std::string& version = AppServicesOf(GetScene()).app.version;
  for (const Ref<TextLabel>& label : versionTexts) label->SetText(version);
}

void DebugManager::OnDestruction() {
  // The buttons may outlive the manager; a click must not reach it once it is gone.
  if (showMediationDebuggerButton) showMediationDebuggerButton->Clicks().Remove(this);
  if (showConsoleButton) showConsoleButton->Clicks().Remove(this);
}

void DebugManager::HandleFrame() {
  // Testing the panel's own active flag skips the text work while it is closed.
  if (!frameText || !container || !container->IsActiveSelf()) return;
  const QualityGovernor* governor = GetScene().GetServices().Find<QualityGovernor>();
  // The escaped bytes are the UTF-8 form of the middle dot.
  frameText->SetText(governor ? governor->Summary() : "full quality \xC2\xB7 not governed");
}

void DebugManager::ToggleDebugWindow(bool value) { container->SetActive(value); }

// Unlike the optional governor, the ad services are required here, with no fallback for their
// absence.
void DebugManager::ShowMediationDebugger() { GetScene().GetServices().Require<AdServices>().sdk->ShowMediationDebugger(); }

void DebugManager::ShowConsole() {
  if (Ref<LogConsole> console = GetScene().FindComponent<LogConsole>(SubtreeSearch::ActiveOnly)) console->Show();
}

}  // namespace tiedown
